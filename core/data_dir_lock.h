// One korvane per data directory: advisory locks on the directory itself and on a small file
// in it, held for the whole run. The operating system releases it when the process ends in any way.
#pragma once

#include <filesystem>

namespace core {

class DataDirLock {
  public:
    static constexpr const char* kLockFileName = "KORVANE.LCK";

    // Takes the lock of dir. acquired() tells whether it is held; it is not when another
    // process holds it (or the lock file cannot be made).
    explicit DataDirLock(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    bool acquired() const { return fd_ >= 0; }
    // True when the lock failed because another process holds it.
    bool heldElsewhere() const { return heldElsewhere_; }

  private:
    int dirFd_ = -1;
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace core
