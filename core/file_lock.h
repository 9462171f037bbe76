// Locks on byte ranges of open files, held by the open file description they are taken through
// (fcntl F_OFD_SETLK / F_OFD_SETLKW): two openings of one file conflict even in one process,
// closing another descriptor of the file keeps them, and they end with the process however it
// ends. Locks are advisory: they bind only programs that take them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace core {

enum class LockMode { Shared, Exclusive };

// How a wait for a lock held elsewhere is shown to the operator. The program sets one (the
// Please Wait window, given up with Esc); without one a wait is not shown and cannot be given up.
class LockWait {
  public:
    virtual ~LockWait() = default;
    // Called again and again while the lock is held elsewhere, with the time waited so far;
    // false gives the wait up.
    virtual bool keepWaiting(std::chrono::milliseconds waited) = 0;
    // After a wait in which keepWaiting was called: the lock was taken or the wait given up.
    virtual void waitEnded() = 0;
};
void setLockWait(LockWait* wait);
LockWait* lockWait();

// A range of bytes of an open file; length 0 reaches past any end of the file.
struct LockRange {
    off_t start = 0;
    off_t length = 1;
};

// Takes the lock when nobody else holds a conflicting one; false when somebody does. A failure
// of the locks themselves (a file system without them) throws dos::DosError.
bool tryLock(int fd, LockMode mode, LockRange range);
// Takes the lock, waiting while it is held elsewhere. The wait goes through lockWait(); without
// one and without giveUp it blocks until the lock is free. giveUp is asked during the wait and
// ends it when true. True when the lock is held, false when the wait was given up.
bool takeLock(int fd, LockMode mode, LockRange range, const std::function<bool()>& giveUp = {});
void releaseLock(int fd, LockRange range);
// Whether another open file description holds a lock on the range that a lock of this mode
// would conflict with.
bool lockedElsewhere(int fd, LockMode mode, LockRange range);

}  // namespace core
