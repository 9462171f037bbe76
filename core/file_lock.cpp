/*
 * Locks byte ranges with fcntl's open-file-description commands. Both tryLock and takeLock end in
 * setLock, which reports a conflict as false and throws on other failures. takeLock tries once,
 * then either blocks inside fcntl or polls, so that the LockWait in gWait or the giveUp callback
 * can end the wait.
 */
#include "core/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "dos/error.h"

namespace core {

namespace {

// Not owned: the object has to stay alive while it is set here.
LockWait* gWait = nullptr;

struct flock lockOf(short type, LockRange range) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = range.start;
    fl.l_len = range.length;
    fl.l_pid = 0;  // open-file-description locks want 0 here
    return fl;
}

short typeOf(LockMode mode) {
    return mode == LockMode::Shared ? F_RDLCK : F_WRLCK;
}

[[noreturn]] void throwLockFailure(int err) {
    throw dos::DosError(dos::ErrorKind::PathFileAccess,
                        std::string("file lock: ") + std::strerror(err));
}

// One try; true when taken, false when held elsewhere.
bool setLock(int fd, short type, LockRange range, bool wait) {
    struct flock fl = lockOf(type, range);
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) {
            return true;
        }
        // A signal interrupted the call before it finished, so the same request is made again.
        if (errno == EINTR) {
            continue;
        }
        if (!wait && (errno == EAGAIN || errno == EACCES)) {
            return false;
        }
        throwLockFailure(errno);
    }
}

}  // namespace

void setLockWait(LockWait* wait) {
    gWait = wait;
}

LockWait* lockWait() {
    return gWait;
}

bool tryLock(int fd, LockMode mode, LockRange range) {
    return setLock(fd, typeOf(mode), range, false);
}

bool takeLock(int fd, LockMode mode, LockRange range, const std::function<bool()>& giveUp) {
    if (tryLock(fd, mode, range)) {
        return true;
    }
    // Read once, so that keepWaiting and waitEnded go to the same object even if setLockWait is
    // called during the wait.
    LockWait* const wait = gWait;
    if (wait == nullptr && !giveUp) {
        return setLock(fd, typeOf(mode), range, true);
    }
    // Polled, so that the operator can give the wait up: a few milliseconds at first (another
    // screen's save is over in about that), then every 20 ms.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto pause = std::chrono::milliseconds(1);
    bool taken = false;
    bool asked = false;
    for (;;) {
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16 and then 20 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
        if (tryLock(fd, mode, range)) {
            taken = true;
            break;
        }
        if (giveUp && giveUp()) {
            break;
        }
        if (wait != nullptr) {
            asked = true;
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (!wait->keepWaiting(waited)) {
                break;
            }
        }
    }
    // When the first poll gets the lock, or giveUp ends the wait before keepWaiting was called,
    // there is no wait to close and waitEnded is not called.
    if (asked) {
        wait->waitEnded();
    }
    return taken;
}

void releaseLock(int fd, LockRange range) {
    struct flock fl = lockOf(F_UNLCK, range);
    // Only an interrupted call is repeated; any other error ends the loop without a throw.
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
}

bool lockedElsewhere(int fd, LockMode mode, LockRange range) {
    struct flock fl = lockOf(typeOf(mode), range);
    // Takes no lock: fcntl overwrites fl with a conflicting lock, or sets l_type to F_UNLCK when
    // there is none.
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) {
        throwLockFailure(errno);
    }
    return fl.l_type != F_UNLCK;
}

}  // namespace core
