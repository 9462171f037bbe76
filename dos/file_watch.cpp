#include "dos/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

namespace dos {

FileWatch::FileWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void FileWatch::watch(const std::filesystem::path& path) {
    if (fd_ < 0 || (path == path_ && wd_ >= 0)) {
        return;
    }
    if (wd_ >= 0) {
        ::inotify_rm_watch(fd_, wd_);
    }
    path_ = path;
    wd_ = ::inotify_add_watch(fd_, path.c_str(), IN_MODIFY | IN_ATTRIB);
    drain();  // the end of the old watch is no change of the new file
}

void FileWatch::drain() {
    if (fd_ < 0) {
        return;
    }
    std::array<char, 4096> buf{};
    while (::read(fd_, buf.data(), buf.size()) > 0) {
    }
}

}  // namespace dos
