// File operations of the DOS file system: size, rename, delete, copy, directories, and whole-file
// reads, atomic replaces and appends. Each operation passes the test hook first. Copies and
// replaces are written under a temporary name beside the file and renamed over it.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "dos/aligned_buffer.h"
#include "dos/faults.h"
#include "dos/filesystem.h"
#include "dos/fs_dospath.h"
#include "dos/fs_util.h"

namespace dos {

namespace fs = std::filesystem;
using fsutil::Fd;

namespace {

bool isDirectory(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS error of a failed operation on host: a missing entry is "file not found" when its
// directory exists and "path not found" when the directory is missing as well.
[[noreturn]] void fail(int err, const fs::path& host, std::string_view text, char drive) {
    if (err == ENOENT && !isDirectory(host.parent_path())) {
        throw DosError(ErrorKind::PathNotFound, std::string(text), drive);
    }
    fsutil::throwErrno(err, std::string(text), drive);
}

// A path that must name a file: "DATA\" or "A:" is a bad file name.
void requireFileName(std::string_view text, char drive) {
    if (fsutil::parseDosPath(text).endsInSeparator) {
        throw DosError(ErrorKind::BadFileName, std::string(text), drive);
    }
}

// The file name as the program spelled it (the last component of the text).
std::string givenName(std::string_view text) {
    return fsutil::parseDosPath(text).parts.back();
}

void syncParent(const fs::path& host, std::string_view text, char drive) {
    if (const int err = fsutil::syncDirectory(host.parent_path()); err != 0) {
        fsutil::throwErrno(err, std::string(text), drive);
    }
}

Fd openRead(const fs::path& host, std::string_view text, char drive) {
    Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        fail(errno, host, text, drive);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        fail(errno, host, text, drive);
    }
    if (S_ISDIR(st.st_mode)) {
        throw DosError(ErrorKind::PathFileAccess, std::string(text), drive);
    }
    return fd;
}

int uniqueCounter() {
    static std::atomic<int> n{0};
    return ++n;
}

// The file a write through a temporary replaces: a link is followed, so the file it names is
// the one replaced. A directory, or a file that may not be written, refuses access; an existing
// file's permissions go to its replacement.
struct Replaced {
    fs::path target;
    mode_t mode = 0666;
    bool existed = false;
};

Replaced replacedFile(const fs::path& host, std::string_view text, char drive) {
    Replaced r{host};
    struct stat st {};
    if (::lstat(r.target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        r.target = fs::weakly_canonical(r.target, ec);
        if (ec) {
            fail(ec.value(), host, text, drive);
        }
    }
    if (::stat(r.target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || ::access(r.target.c_str(), W_OK) != 0) {
            throw DosError(ErrorKind::PathFileAccess, std::string(text), drive);
        }
        r.mode = st.st_mode & 07777;
        r.existed = true;
    }
    if (!isDirectory(r.target.parent_path())) {
        throw DosError(ErrorKind::PathNotFound, std::string(text), drive);
    }
    return r;
}

// A new temporary file beside target (fsutil::temporaryBeside).
Fd createTemporary(const Replaced& r, fs::path& temp, std::string_view text, char drive) {
    Fd fd;
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temp = fsutil::temporaryBeside(r.target, static_cast<unsigned>(uniqueCounter()));
        fd = Fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.valid() && errno != EEXIST) {
            fail(errno, temp, text, drive);
        }
    }
    if (!fd.valid()) {
        throw DosError(ErrorKind::PathFileAccess, std::string(text), drive);
    }
    if (r.existed) {
        ::fchmod(fd.get(), r.mode);
    }
    return fd;
}

// The ending signals (interrupt, terminate, hang-up) held back while a copy is written, so
// that its temporary file is removed before one of them ends the program. Signals the caller
// already held stay the caller's.
class HeldSignals {
  public:
    HeldSignals() {
        sigemptyset(&set_);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&set_, sig);
        }
        pthread_sigmask(SIG_BLOCK, &set_, &old_);
    }
    ~HeldSignals() { release(); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // Whether one of them has come (and waits to be delivered).
    bool arrived() const {
        sigset_t pending;
        sigpending(&pending);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            if (sigismember(&pending, sig) == 1 && sigismember(&old_, sig) != 1) {
                return true;
            }
        }
        return false;
    }
    // Lets them through: one that has come is delivered now.
    void release() {
        if (held_) {
            held_ = false;
            pthread_sigmask(SIG_SETMASK, &old_, nullptr);
        }
    }

  private:
    sigset_t set_{};
    sigset_t old_{};
    bool held_ = true;
};

}  // namespace

std::uintmax_t FileSystem::fileSize(std::string_view dosPath) const {
    const Location loc = locate(dosPath);
    struct stat st {};
    if (::stat(loc.host.c_str(), &st) != 0) {
        fail(errno, loc.host, dosPath, loc.drive);
    }
    if (S_ISDIR(st.st_mode)) {
        throw DosError(ErrorKind::PathFileAccess, std::string(dosPath), loc.drive);
    }
    return static_cast<std::uintmax_t>(st.st_size);
}

void FileSystem::rename(std::string_view from, std::string_view to) {
    checkFault(FileOp::Rename, driveOf(from));
    const Location src = locate(from);
    const Location dst = locate(to);
    requireFileName(from, src.drive);
    requireFileName(to, dst.drive);
    if (src.drive != dst.drive) {
        throw DosError(ErrorKind::RenameAcrossDisks, std::string(from), src.drive);
    }
    struct stat st {};
    if (::lstat(src.host.c_str(), &st) != 0) {
        fail(errno, src.host, from, src.drive);
    }
    fs::path target = dst.host;
    if (target == src.host) {
        // The same entry named again, perhaps in another case: only the spelling changes.
        target = target.parent_path() / givenName(to);
        if (target == src.host) {
            return;
        }
        if (::rename(src.host.c_str(), target.c_str()) != 0) {
            fail(errno, target, to, dst.drive);
        }
    } else {
        if (!isDirectory(target.parent_path())) {
            throw DosError(ErrorKind::PathNotFound, std::string(to), dst.drive);
        }
        if (::renameat2(AT_FDCWD, src.host.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
            0) {
            int err = errno;
            if (err == EINVAL || err == ENOSYS) {
                // A file system without no-replace renames: test, then rename.
                struct stat other {};
                err = ::lstat(target.c_str(), &other) == 0              ? EEXIST
                      : ::rename(src.host.c_str(), target.c_str()) == 0 ? 0
                                                                        : errno;
            }
            if (err == EEXIST) {
                throw DosError(ErrorKind::FileAlreadyExists, std::string(to), dst.drive);
            }
            if (err != 0) {
                fail(err, target, to, dst.drive);
            }
        }
    }
    syncParent(target, to, dst.drive);
    if (target.parent_path() != src.host.parent_path()) {
        syncParent(src.host, from, src.drive);
    }
}

void FileSystem::remove(std::string_view dosPath) {
    checkFault(FileOp::Delete, driveOf(dosPath));
    const Location loc = locate(dosPath);
    requireFileName(dosPath, loc.drive);
    struct stat st {};
    if (::lstat(loc.host.c_str(), &st) != 0) {
        fail(errno, loc.host, dosPath, loc.drive);
    }
    if (S_ISDIR(st.st_mode)) {
        throw DosError(ErrorKind::PathFileAccess, std::string(dosPath), loc.drive);
    }
    if (::unlink(loc.host.c_str()) != 0) {
        fail(errno, loc.host, dosPath, loc.drive);
    }
    syncParent(loc.host, dosPath, loc.drive);
}

void FileSystem::copy(std::string_view from, std::string_view to) {
    checkFault(FileOp::Copy, driveOf(to));
    const Location src = locate(from);
    const Location dst = locate(to);
    requireFileName(from, src.drive);
    requireFileName(to, dst.drive);
    Fd in = openRead(src.host, from, src.drive);
    struct stat srcStat {};
    ::fstat(in.get(), &srcStat);

    struct stat dstStat {};
    if (::stat(dst.host.c_str(), &dstStat) == 0 && dstStat.st_dev == srcStat.st_dev &&
        dstStat.st_ino == srcStat.st_ino) {
        // Onto itself.
        throw DosError(ErrorKind::PathFileAccess, std::string(to), dst.drive);
    }
    // The copy is written beside the file it replaces and renamed over it once whole and
    // synced: a copy that fails or is interrupted leaves the older file as it was.
    const Replaced target = replacedFile(dst.host, to, dst.drive);
    HeldSignals signals;
    fs::path temp;
    Fd out = createTemporary(target, temp, to, dst.drive);
    const auto abandon = [&](int err, std::string_view text, char drive) {
        out.close();
        ::unlink(temp.c_str());
        signals.release();  // an ending signal that came ends the program now
        fsutil::throwErrno(err, std::string(text), drive);
    };
    AlignedBuffer buf(fsutil::kReadBlock);
    for (;;) {
        if (signals.arrived()) {
            abandon(EINTR, std::string(to) + ": interrupted", dst.drive);
        }
        const ssize_t n = ::read(in.get(), buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            abandon(errno, from, src.drive);
        }
        if (n == 0) {
            break;
        }
        if (const int err = fsutil::writeAll(
                out.get(), std::string_view(buf.chars(), static_cast<std::size_t>(n)));
            err != 0) {
            abandon(err, to, dst.drive);
        }
    }
    // The copy keeps the time of the original, as a DOS copy does.
    const struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
    ::futimens(out.get(), times);
    if (::fsync(out.get()) != 0) {
        abandon(errno, to, dst.drive);
    }
    if (const int err = out.close(); err != 0) {
        abandon(err, to, dst.drive);
    }
    if (::rename(temp.c_str(), target.target.c_str()) != 0) {
        abandon(errno, to, dst.drive);
    }
    syncParent(target.target, to, dst.drive);
}

void FileSystem::removeStaleTemporaries(std::string_view dosDir) {
    fsutil::removeLeftoverTemporaries(locate(dosDir).host);
}

void FileSystem::makeDirectory(std::string_view dosPath) {
    const char drive = driveOf(dosPath);
    checkFault(FileOp::MkDir, drive);
    Location loc{};
    try {
        loc = locate(dosPath);
    } catch (const DosError& e) {
        // An unacceptable directory name is refused like an existing one.
        if (e.kind() == ErrorKind::BadFileName) {
            throw DosError(ErrorKind::PathFileAccess, std::string(dosPath), drive);
        }
        throw;
    }
    if (fsutil::parseDosPath(dosPath).parts.empty()) {
        throw DosError(ErrorKind::PathFileAccess, std::string(dosPath), loc.drive);
    }
    if (::mkdir(loc.host.c_str(), 0777) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            throw DosError(ErrorKind::PathNotFound, std::string(dosPath), loc.drive);
        }
        if (err == EEXIST || err == ENAMETOOLONG || err == EINVAL) {
            throw DosError(ErrorKind::PathFileAccess, std::string(dosPath), loc.drive);
        }
        fsutil::throwErrno(err, std::string(dosPath), loc.drive);
    }
    syncParent(loc.host, dosPath, loc.drive);
}

void FileSystem::removeDirectory(std::string_view dosPath) {
    checkFault(FileOp::Delete, driveOf(dosPath));
    const Location loc = locate(dosPath);
    const fs::path host = loc.host.lexically_normal();
    for (const auto& [letter, dir] : cwd_) {
        // A drive's root or its current directory cannot be removed.
        if (host == dir.lexically_normal() || host == config_.drives.at(letter)) {
            throw DosError(ErrorKind::PathFileAccess, std::string(dosPath), loc.drive);
        }
    }
    if (::rmdir(host.c_str()) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            throw DosError(ErrorKind::PathNotFound, std::string(dosPath), loc.drive);
        }
        if (err == EEXIST || err == ENOTEMPTY) {
            throw DosError(ErrorKind::PathFileAccess, std::string(dosPath), loc.drive);
        }
        fsutil::throwErrno(err, std::string(dosPath), loc.drive);
    }
    syncParent(host, dosPath, loc.drive);
}

std::string FileSystem::readAll(std::string_view dosPath) const {
    const char drive = driveOf(dosPath);
    checkFault(FileOp::Open, drive);
    const Location loc = locate(dosPath);
    requireFileName(dosPath, loc.drive);
    Fd fd = openRead(loc.host, dosPath, loc.drive);
    checkFault(FileOp::Read, loc.drive);
    std::string out;
    if (const int err = fsutil::readAll(fd.get(), out); err != 0) {
        fsutil::throwErrno(err, std::string(dosPath), loc.drive);
    }
    return out;
}

void FileSystem::replaceAll(std::string_view dosPath, std::string_view bytes,
                            Durability durability) {
    checkFault(FileOp::Write, driveOf(dosPath));
    const Location loc = locate(dosPath);
    requireFileName(dosPath, loc.drive);
    const Replaced target = replacedFile(loc.host, dosPath, loc.drive);
    fs::path temp;
    Fd fd = createTemporary(target, temp, dosPath, loc.drive);
    const auto abandon = [&](int err) {
        fd.close();
        ::unlink(temp.c_str());
        fsutil::throwErrno(err, std::string(dosPath), loc.drive);
    };
    if (const int err = fsutil::writeAll(fd.get(), bytes); err != 0) {
        abandon(err);
    }
    const bool synced = durability == Durability::Synced;
    if (synced && ::fsync(fd.get()) != 0) {
        abandon(errno);
    }
    if (const int err = fd.close(); err != 0) {
        abandon(err);
    }
    if (::rename(temp.c_str(), target.target.c_str()) != 0) {
        abandon(errno);
    }
    if (synced) {
        syncParent(target.target, dosPath, loc.drive);
    }
}

void FileSystem::appendAll(std::string_view dosPath, std::string_view bytes) {
    checkFault(FileOp::Write, driveOf(dosPath));
    const Location loc = locate(dosPath);
    requireFileName(dosPath, loc.drive);
    const bool existed = ::access(loc.host.c_str(), F_OK) == 0;
    Fd fd(::open(loc.host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        fail(errno, loc.host, dosPath, loc.drive);
    }
    if (const int err = fsutil::writeAll(fd.get(), bytes); err != 0) {
        fsutil::throwErrno(err, std::string(dosPath), loc.drive);
    }
    if (::fsync(fd.get()) != 0) {
        fsutil::throwErrno(errno, std::string(dosPath), loc.drive);
    }
    if (const int err = fd.close(); err != 0) {
        fsutil::throwErrno(err, std::string(dosPath), loc.drive);
    }
    if (!existed) {
        syncParent(loc.host, dosPath, loc.drive);
    }
}

}  // namespace dos
