#include "export/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "dos/fs_util.h"

namespace korvexport {

namespace {

std::filesystem::path hostPath(const std::string& name, const std::filesystem::path& dir) {
    const std::filesystem::path p(name);
    return p.is_absolute() ? p : dir / p;
}

// The entry of p's directory whose name equals p's without regard to case.
std::optional<std::filesystem::path> caseBlindMatch(const std::filesystem::path& p) {
    const std::string want = p.filename().string();
    std::error_code ec;
    const std::filesystem::path parent = p.has_parent_path() ? p.parent_path() : ".";
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (dos::fsutil::equalCaseBlind(it->path().filename().string(), want)) {
            return it->path();
        }
    }
    return std::nullopt;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

std::optional<InputFile> readInput(const std::string& name, const std::filesystem::path& dir,
                                   std::string& error) {
    InputFile file{hostPath(name, dir), {}};
    dos::fsutil::Fd fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid() && errno == ENOENT) {
        if (const auto match = caseBlindMatch(file.path)) {
            file.path = *match;
            fd = dos::fsutil::Fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        } else {
            errno = ENOENT;
        }
    }
    if (!fd.valid()) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (const int err = dos::fsutil::readAll(fd.get(), file.bytes); err != 0) {
        error = std::strerror(err);
        return std::nullopt;
    }
    return file;
}

std::string writeOutput(const std::string& name, const std::filesystem::path& dir,
                        const std::string& bytes) {
    const std::filesystem::path target = hostPath(name, dir);
    std::string temp = target.string() + ".XXXXXX";
    dos::fsutil::Fd fd(::mkstemp(temp.data()));
    if (!fd.valid()) {
        return std::strerror(errno);
    }
    int err = dos::fsutil::writeAll(fd.get(), bytes);
    // mkstemp makes the file for its owner alone; the output gets the usual permissions.
    if (err == 0 && ::fchmod(fd.get(), 0666 & ~currentUmask()) != 0) {
        err = errno;
    }
    if (err == 0 && ::fsync(fd.get()) != 0) {
        err = errno;
    }
    if (err == 0) {
        err = fd.close();
    }
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        return std::strerror(err);
    }
    return {};
}

}  // namespace korvexport
