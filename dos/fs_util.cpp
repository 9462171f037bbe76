// Helpers of the file layer shared by the file system, record files and printers.
#include "dos/fs_util.h"

#include "dos/aligned_buffer.h"
#include "dos/scan_text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace dos::fsutil {

Fd::~Fd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Fd& Fd::operator=(Fd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = o.release();
    }
    return *this;
}

int Fd::close() {
    if (fd_ < 0) {
        return 0;
    }
    const int r = ::close(fd_);
    fd_ = -1;
    // A close interrupted by a signal has still released the descriptor on Linux.
    return r == 0 || errno == EINTR ? 0 : errno;
}

void throwErrno(int err, const std::string& detail, char drive) {
    throw DosError(kindFromErrno(err), detail, drive);
}

namespace {

// Writes size bytes through write(p, left, done), retrying interrupted and partial writes;
// 0 or the errno of the failure.
template <class Write>
int writeLoop(const char* p, std::size_t size, Write write) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(p + done, size - done, done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return EIO;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

int writeAll(int fd, std::string_view bytes) {
    return writeLoop(
        bytes.data(), bytes.size(),
        [fd](const char* p, std::size_t left, std::size_t) { return ::write(fd, p, left); });
}

int pwriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    return writeLoop(static_cast<const char*>(data), size,
                     [fd, offset](const char* p, std::size_t left, std::size_t done) {
                         return ::pwrite(fd, p, left, static_cast<off_t>(offset + done));
                     });
}

int readAll(int fd, std::string& out) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        out.reserve(out.size() + static_cast<std::size_t>(st.st_size));
    }
    AlignedBuffer buf(kReadBlock);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        out.append(buf.chars(), static_cast<std::size_t>(n));
    }
}

int syncDirectory(const std::filesystem::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return errno;
    }
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
        return errno;
    }
    return 0;
}

namespace {
char fold(char c) {
    return scan::upperChar(c);
}
}  // namespace

bool equalCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

bool lessCaseBlind(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(fold(a[i]));
        const auto y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& target, unsigned n) {
    return target.parent_path() / ("." + target.filename().string() + "." +
                                   std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp");
}

void removeLeftoverTemporaries(const std::filesystem::path& dir) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".NAME.<pid>-<n>.tmp"
        if (name.size() < 8 || name[0] != '.' || !name.ends_with(".tmp")) {
            continue;
        }
        const std::string middle = name.substr(0, name.size() - 4);
        const std::size_t dash = middle.rfind('-');
        const std::size_t dot = middle.rfind('.', dash);
        if (dash == std::string::npos || dot == std::string::npos || dot == 0 || dot + 1 >= dash ||
            dash + 1 >= middle.size()) {
            continue;
        }
        const std::string pid = middle.substr(dot + 1, dash - dot - 1);
        const std::string count = middle.substr(dash + 1);
        const auto digits = [](const std::string& t) {
            return !t.empty() && t.size() < 10 &&
                   std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (!digits(pid) || !digits(count)) {
            continue;
        }
        const auto owner = static_cast<pid_t>(std::stol(pid));
        const bool gone = owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH;
        if (gone) {
            std::filesystem::remove(it->path(), ec);
            ec.clear();
        }
    }
}

}  // namespace dos::fsutil
