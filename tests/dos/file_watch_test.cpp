// The watch on a file that others write: its descriptor becomes readable on a change and waits
// again once drained.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dos/file_watch.h"
#include "tests/support/temp_dir.h"

namespace {

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

void append(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
}

TEST(FileWatch, AWriteByAnotherOpeningWakesItUntilDrained) {
    korvtest::TempDir dir;
    dir.write("05-01-95.KRV", "");
    dir.write("05-02-95.KRV", "");
    dos::FileWatch watch;
    ASSERT_GE(watch.descriptor(), 0);
    watch.watch(dir.path() / "05-01-95.KRV");
    EXPECT_FALSE(readable(watch.descriptor()));
    append(dir.path() / "05-01-95.KRV");
    EXPECT_TRUE(readable(watch.descriptor()));
    watch.drain();
    EXPECT_FALSE(readable(watch.descriptor()));
    // Another file watched in its place: the first one no longer wakes it.
    watch.watch(dir.path() / "05-02-95.KRV");
    append(dir.path() / "05-01-95.KRV");
    EXPECT_FALSE(readable(watch.descriptor()));
    append(dir.path() / "05-02-95.KRV");
    EXPECT_TRUE(readable(watch.descriptor()));
}

}  // namespace
