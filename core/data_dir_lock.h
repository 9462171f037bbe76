// The data directory in use by korvane: an advisory lock on the directory itself, held for the
// whole run and released by the operating system when the process ends in any way. Where the
// directory's file locks serve several operators (core/office_lock.h) every korvane holds it
// shared; where they do not, one korvane at a time holds it, and KORVANE.LCK, exclusively.
#pragma once

#include <filesystem>

namespace core {

class DataDirLock {
  public:
    static constexpr const char* kLockFileName = "KORVANE.LCK";

    enum class Mode {
        Alone,   // one korvane in the directory
        Shared,  // any number of them, each one sharing it
    };

    // Takes the lock of dir. acquired() tells whether it is held; it is not when another
    // process holds it in a way that excludes this one (or the lock file cannot be made).
    explicit DataDirLock(const std::filesystem::path& dir, Mode mode = Mode::Alone);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    bool acquired() const { return acquired_; }
    // True when the lock failed because another process holds it.
    bool heldElsewhere() const { return heldElsewhere_; }

  private:
    int dirFd_ = -1;
    int fd_ = -1;
    bool heldElsewhere_ = false;
    bool acquired_ = false;
};

}  // namespace core
