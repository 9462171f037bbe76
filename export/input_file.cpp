/*
 * Finds, opens and reads input files, and writes an output file by way of a temporary one.
 * openInput resolves the name, checks the kind of file and hands an open descriptor to InputFile,
 * which reads at offsets given by the caller. OutputFile expects open, then write, then commit; it
 * keeps the first write error, so that commit refuses to put an incomplete file in place.
 */
#include "export/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "dos/error.h"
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
    // A bare name has no parent part, and an empty path cannot be listed.
    const std::filesystem::path parent = p.has_parent_path() ? p.parent_path() : ".";
    // A directory that cannot be listed counts as no match instead of throwing. If several names
    // differ only in case, the first one the listing yields is taken.
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (dos::fsutil::equalCaseBlind(it->path().filename().string(), want)) {
            return it->path();
        }
    }
    return std::nullopt;
}

}  // namespace

std::size_t InputFile::readAt(std::uint64_t offset, std::span<char> out) const {
    std::size_t got = 0;
    if (const int err = dos::fsutil::preadAll(fd_.get(), out.data(), out.size(), offset, got);
        err != 0) {
        throw dos::DosError(dos::ErrorKind::DeviceIO, std::strerror(err));
    }
    return got;
}

std::optional<InputFile> openInput(const std::string& name, const std::filesystem::path& dir,
                                   std::string& error) {
    std::filesystem::path path = hostPath(name, dir);
    struct stat st {};
    // Only a missing name starts the search, so the exact spelling wins over its case variants,
    // and other errors are reported as they are.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        if (const auto match = caseBlindMatch(path)) {
            path = *match;
        }
    }
    // Asked again because path may now be the match and the search may have changed errno.
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // Told before anything is opened: a FIFO would wait for a writer, a device never end.
    if (S_ISDIR(st.st_mode)) {
        error = std::strerror(EISDIR);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    dos::fsutil::Fd fd;
    if (const int err = dos::fsutil::openRegular(path, O_RDONLY, fd); err != 0) {
        error = std::strerror(err);
        return std::nullopt;
    }
    // The size comes from the opened descriptor, as the file may have grown or been replaced since
    // the check by name.
    if (::fstat(fd.get(), &st) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return InputFile(std::move(path), std::move(fd), static_cast<std::uint64_t>(st.st_size));
}

std::string OutputFile::open(const std::string& name, const std::filesystem::path& dir) {
    dos::fsutil::WriteTarget target;
    if (const int err = dos::fsutil::regularTarget(hostPath(name, dir), target); err != 0) {
        return err == EACCES ? "not a regular file" : std::strerror(err);
    }
    target_ = target.path;
    if (const int err = dos::fsutil::createTemporaryBeside(target_, temp_); err != 0) {
        return std::strerror(err);
    }
    // The rename would otherwise lose the permissions of the file being replaced.
    if (target.existed) {
        ::fchmod(temp_.fd.get(), static_cast<mode_t>(target.mode));
    }
    return {};
}

OutputFile::~OutputFile() {
    // commit closes the descriptor, so an open one marks a temporary file that was never put in
    // place.
    if (temp_.fd.valid()) {
        temp_.fd.close();
        ::unlink(temp_.path.c_str());
    }
}

std::string OutputFile::write(std::string_view bytes) {
    if (error_ == 0) {
        error_ = dos::fsutil::writeAll(temp_.fd.get(), bytes);
    }
    return error_ == 0 ? std::string() : std::strerror(error_);
}

std::string OutputFile::commit() {
    int err = error_;
    // The data is synced before the rename, so that a crash does not leave the name on unwritten
    // contents. Each step runs only if those before it succeeded.
    if (err == 0 && ::fsync(temp_.fd.get()) != 0) {
        err = errno;
    }
    if (err == 0) {
        err = temp_.fd.close();
    }
    if (err == 0 && ::rename(temp_.path.c_str(), target_.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        temp_.fd.close();
        ::unlink(temp_.path.c_str());
        return std::strerror(err);
    }
    return {};
}

std::string writeOutput(const std::string& name, const std::filesystem::path& dir,
                        const std::string& bytes) {
    OutputFile out;
    std::string error = out.open(name, dir);
    if (error.empty()) {
        error = out.write(bytes);
    }
    // After a failed open or write, the destructor of out removes the temporary file.
    return error.empty() ? out.commit() : error;
}

}  // namespace korvexport
