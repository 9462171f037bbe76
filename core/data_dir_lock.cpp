#include "core/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "dos/fs_util.h"

namespace core {

namespace {

// An exclusive lock on an open file or directory; false (with heldElsewhere set when another
// process holds it) when it cannot be taken.
bool lockExclusive(int fd, bool& heldElsewhere) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    heldElsewhere = (errno == EWOULDBLOCK);
    return false;
}

}  // namespace

DataDirLock::DataDirLock(const std::filesystem::path& dir, Mode mode) {
    // The directory itself is locked first: unlike the lock file it cannot be deleted from
    // under a running program, so a second one is refused whatever happens to the file.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return;
    }
    if (mode == Mode::Shared) {
        // Shared with the other korvane of the office; a korvane working alone here holds it
        // exclusively and keeps this one out. A file system without these locks (a share) has
        // the office's own locks to go by.
        if (::flock(dirFd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            heldElsewhere_ = true;
            ::close(dirFd);
            return;
        }
        dirFd_ = dirFd;
        acquired_ = true;
        return;
    }
    if (!lockExclusive(dirFd, heldElsewhere_)) {
        ::close(dirFd);
        return;
    }
    // The lock file tells whoever looks at the directory that it is in use. Only a regular
    // file is opened (a device or a FIFO planted at its name is left alone); a missing one is
    // made new, never through a link.
    const std::filesystem::path file = dir / kLockFileName;
    dos::fsutil::Fd opened;
    const int fd =
        dos::fsutil::openRegular(file, O_RDWR | O_CREAT, opened) == 0 ? opened.release() : -1;
    if (fd < 0 || !lockExclusive(fd, heldElsewhere_)) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::close(dirFd);
        return;
    }
    dirFd_ = dirFd;
    fd_ = fd;
    acquired_ = true;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
    }
}

}  // namespace core
