// A watch on one file for changes written by other programs (inotify on a local file system;
// a network share's changes made on other machines are not seen, and the watch is then only
// as good as the checks the program makes when the operator acts). Its descriptor is given to
// the console (Console::watch) so that a wait for input ends when the file changes.
#pragma once

#include <filesystem>

namespace dos {

class FileWatch {
  public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches path (in place of the file watched before); the same path again changes nothing.
    // A file that cannot be watched leaves none watched.
    void watch(const std::filesystem::path& path);
    // The descriptor that becomes readable on a change; -1 when there is none.
    int descriptor() const { return fd_; }
    // Takes the changes reported so far, so that the descriptor waits for the next one.
    void drain();

  private:
    int fd_ = -1;
    int wd_ = -1;
    std::filesystem::path path_;
};

}  // namespace dos
