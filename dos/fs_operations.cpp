// File operations of the DOS file system: size, rename, delete, copy, directories, and whole-file
// reads, atomic replaces and appends. Each operation passes the test hook first. Copies and
// replaces are written under a new temporary name beside the file and put in its place
// (fsutil::replaceWith); only regular files are read, written or replaced.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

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

// A file opened for reading: only a regular file (a FIFO is never waited on).
Fd openRead(const fs::path& host, std::string_view text, char drive) {
    Fd fd;
    if (const int err = fsutil::openRegular(host, O_RDONLY, fd); err != 0) {
        if (err == EISDIR) {
            throw DosError(ErrorKind::PathFileAccess, std::string(text), drive);
        }
        fail(err, host, text, drive);
    }
    return fd;
}

// The file a write through a temporary replaces: a link to a regular file is followed, so the
// file it names is the one replaced; with replaceLink the link itself is replaced instead, and
// what it names is left alone. Anything that is not a regular file (a directory, a device, a
// FIFO, a socket, a link to one of them or to nothing) is refused and left as it is, as is a
// file that may not be written; an existing file's permissions go to its replacement.
fsutil::WriteTarget replacedFile(const fs::path& host, std::string_view text, char drive,
                                 bool replaceLink = false) {
    fsutil::WriteTarget r;
    struct stat st {};
    if (replaceLink && ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        r.path = host;
    } else if (const int err = fsutil::regularTarget(host, r); err != 0) {
        if (err == EISDIR || err == EACCES) {
            throw DosError(ErrorKind::PathFileAccess, std::string(text), drive);
        }
        fail(err, host, text, drive);
    }
    if (r.existed && ::access(r.path.c_str(), W_OK) != 0) {
        throw DosError(ErrorKind::PathFileAccess, std::string(text), drive);
    }
    // An existing file's directory is one; a new file's must be looked at.
    if (!r.existed && !isDirectory(r.path.parent_path())) {
        throw DosError(ErrorKind::PathNotFound, std::string(text), drive);
    }
    return r;
}

// A new temporary file beside the target (fsutil::createTemporaryBeside).
fsutil::Temporary createTemporary(const fsutil::WriteTarget& r, std::string_view text, char drive) {
    fsutil::Temporary temp;
    if (const int err = fsutil::createTemporaryBeside(r.path, temp); err != 0) {
        fail(err, r.path, text, drive);
    }
    if (r.existed) {
        ::fchmod(temp.fd.get(), static_cast<mode_t>(r.mode));
    }
    return temp;
}

// Whether the written copy, read back through its own descriptor from the disk (its cached
// pages dropped first), holds the source's bytes. Returns 0, EIO for different bytes, or the
// errno of a failed read.
int readBackEqual(int source, int copy) {
    ::posix_fadvise(copy, 0, 0, POSIX_FADV_DONTNEED);
    AlignedBuffer a(fsutil::kReadBlock);
    AlignedBuffer b(a.size());
    std::uint64_t offset = 0;
    const auto readAt = [](int fd, char* buf, std::size_t size, std::uint64_t at) -> ssize_t {
        std::size_t got = 0;
        return fsutil::preadAll(fd, buf, size, at, got) == 0 ? static_cast<ssize_t>(got) : -1;
    };
    for (;;) {
        const ssize_t n = readAt(source, a.chars(), a.size(), offset);
        const ssize_t m = readAt(copy, b.chars(), b.size(), offset);
        if (n < 0 || m < 0) {
            return errno;
        }
        if (n != m || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n)) != 0) {
            return EIO;
        }
        if (n == 0) {
            return 0;
        }
        offset += static_cast<std::uint64_t>(n);
    }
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

namespace {

// The file open at in (its status st) copied byte for byte to a new temporary beside 'to' (the
// permissions of the target it replaces), synced, read back when asked and put in the place
// of 'to' once whole; the directory synced. A failure, or an ending signal on the way, removes the
// temporary and leaves 'to' as it was.
void copyOver(const Fd& in, const struct stat& st, const fs::path& to,
              const fsutil::WriteTarget& target, std::string_view fromText, char fromDrive,
              std::string_view toText, char toDrive, bool readBack) {
    HeldSignals signals;
    fsutil::WriteTarget beside = target;
    beside.path = to;
    fsutil::Temporary temp = createTemporary(beside, toText, toDrive);
    Fd& out = temp.fd;
    const auto abandon = [&](int err, std::string_view text, char drive) {
        out.close();
        ::unlink(temp.path.c_str());
        signals.release();  // an ending signal that came ends the program now
        fsutil::throwErrno(err, std::string(text), drive);
    };
    AlignedBuffer buf(fsutil::kReadBlock);
    for (;;) {
        if (signals.arrived()) {
            abandon(EINTR, std::string(toText) + ": interrupted", toDrive);
        }
        const ssize_t n = ::read(in.get(), buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            abandon(errno, fromText, fromDrive);
        }
        if (n == 0) {
            break;
        }
        if (const int err = fsutil::writeAll(
                out.get(), std::string_view(buf.chars(), static_cast<std::size_t>(n)));
            err != 0) {
            abandon(err, toText, toDrive);
        }
    }
    // The copy keeps the time of the original, as a DOS copy does.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    if (::fsync(out.get()) != 0) {
        abandon(errno, toText, toDrive);
    }
    if (readBack) {
        if (const int err = readBackEqual(in.get(), out.get()); err != 0) {
            abandon(err, std::string(toText) + ": the copy differs", toDrive);
        }
    }
    if (const int err = out.close(); err != 0) {
        abandon(err, toText, toDrive);
    }
    if (const int err = fsutil::replaceWith(temp.path, to); err != 0) {
        abandon(err, toText, toDrive);
    }
    syncParent(to, toText, toDrive);
}

// Whether the file at host is the one of st (a copy onto itself).
bool sameFile(const fs::path& host, const struct stat& st) {
    struct stat other {};
    return ::stat(host.c_str(), &other) == 0 && other.st_dev == st.st_dev &&
           other.st_ino == st.st_ino;
}

}  // namespace

struct FileSystem::CopyEnds {
    Location src;
    Location dst;
    Fd in;
    struct stat srcStat {};
};

FileSystem::CopyEnds FileSystem::openCopy(std::string_view from, std::string_view to) const {
    checkFault(FileOp::Copy, driveOf(to));
    CopyEnds ends{locate(from), locate(to), Fd(), {}};
    requireFileName(from, ends.src.drive);
    requireFileName(to, ends.dst.drive);
    ends.in = openRead(ends.src.host, from, ends.src.drive);
    ::fstat(ends.in.get(), &ends.srcStat);
    if (sameFile(ends.dst.host, ends.srcStat)) {
        throw DosError(ErrorKind::PathFileAccess, std::string(to), ends.dst.drive);
    }
    return ends;
}

void FileSystem::copy(std::string_view from, std::string_view to, CopyCheck check) {
    CopyEnds ends = openCopy(from, to);
    const Location& src = ends.src;
    const Location& dst = ends.dst;
    Fd& in = ends.in;
    const struct stat& srcStat = ends.srcStat;
    // The copy is written beside the file it replaces and renamed over it once whole and
    // synced: a copy that fails or is interrupted leaves the older file as it was.
    const bool backup = check == CopyCheck::ReadBack;
    const fsutil::WriteTarget target = replacedFile(dst.host, to, dst.drive, backup);
    const fs::path& over = check == CopyCheck::SyncedOverLink ? dst.host : target.path;
    copyOver(in, srcStat, over, target, from, src.drive, to, dst.drive, backup);
}

void FileSystem::linkOrCopy(std::string_view from, std::string_view to) {
    CopyEnds ends = openCopy(from, to);
    const Location& src = ends.src;
    const Location& dst = ends.dst;
    Fd& in = ends.in;
    const struct stat& srcStat = ends.srcStat;
    // What stands at 'to' is refused as copy() refuses it, but the name itself is replaced:
    // a link there is never followed.
    const fsutil::WriteTarget target = replacedFile(dst.host, to, dst.drive);
    fs::path linked;
    const int err = fsutil::linkTemporaryBeside(src.host, dst.host, linked);
    if (err == EPERM || err == EXDEV || err == EOPNOTSUPP || err == EMLINK) {
        copyOver(in, srcStat, dst.host, target, from, src.drive, to, dst.drive, false);
        return;
    }
    if (err != 0) {
        fail(err, dst.host, to, dst.drive);
    }
    HeldSignals signals;  // the temporary name is not left behind by an ending signal
    const auto abandon = [&](int e) {
        ::unlink(linked.c_str());
        signals.release();
        fsutil::throwErrno(e, std::string(to), dst.drive);
    };
    struct stat st {};
    if (::lstat(linked.c_str(), &st) != 0 || st.st_dev != srcStat.st_dev ||
        st.st_ino != srcStat.st_ino) {
        abandon(EACCES);  // 'from' changed under the link: not the file opened and checked
    }
    // The file's bytes on the disk (they normally are already), then its new name.
    if (::fdatasync(in.get()) != 0 && errno != EINVAL) {
        abandon(errno);
    }
    if (::rename(linked.c_str(), dst.host.c_str()) != 0) {
        abandon(errno);
    }
    syncParent(dst.host, to, dst.drive);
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
    const fsutil::WriteTarget target = replacedFile(loc.host, dosPath, loc.drive);
    fsutil::Temporary temp = createTemporary(target, dosPath, loc.drive);
    Fd& fd = temp.fd;
    const auto abandon = [&](int err) {
        fd.close();
        ::unlink(temp.path.c_str());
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
    if (const int err = fsutil::replaceWith(temp.path, target.path); err != 0) {
        abandon(err);
    }
    if (synced) {
        syncParent(target.path, dosPath, loc.drive);
    }
}

void FileSystem::appendAll(std::string_view dosPath, std::string_view bytes) {
    checkFault(FileOp::Write, driveOf(dosPath));
    const Location loc = locate(dosPath);
    requireFileName(dosPath, loc.drive);
    Fd fd;
    bool created = false;
    if (const int err = fsutil::openRegular(loc.host, O_WRONLY | O_APPEND | O_CREAT, fd, &created);
        err != 0) {
        if (err == EISDIR) {
            throw DosError(ErrorKind::PathFileAccess, std::string(dosPath), loc.drive);
        }
        fail(err, loc.host, dosPath, loc.drive);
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
    if (created) {
        syncParent(loc.host, dosPath, loc.drive);
    }
}

}  // namespace dos
