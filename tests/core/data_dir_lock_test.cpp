// The data directory in use: one korvane at a time, or several sharing it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/data_dir_lock.h"
#include "tests/core/data_dir.h"
#include "tests/support/temp_dir.h"

namespace {

// Whether a separate process could take the lock of dir.
bool otherProcessGetsLock(const std::filesystem::path& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        core::DataDirLock lock(dir);
        // _exit skips the destructor of lock, so the lock ends with the process. The codes tell a
        // held lock (1) from another failure (2), though the caller gets false for both.
        _exit(lock.acquired() ? 0 : lock.heldElsewhere() ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal counts as not getting the lock.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DataDirLock, ASecondProcessIsRefusedUntilTheFirstLetsGo) {
    korvtest::DataDir dir;
    EXPECT_TRUE(otherProcessGetsLock(dir.path()));
    {
        core::DataDirLock first(dir.path());
        ASSERT_TRUE(first.acquired());
        EXPECT_FALSE(otherProcessGetsLock(dir.path()));
        // A second lock object in the same process is refused as well, so the lock belongs to the
        // object holding it, and heldElsewhere() can mean this very process.
        core::DataDirLock second(dir.path());
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(second.heldElsewhere());
    }
    // The block's end destroyed first, which is what let the lock go.
    EXPECT_TRUE(otherProcessGetsLock(dir.path()));
}

TEST(DataDirLock, DeletingTheLockFileDoesNotLetASecondProcessIn) {
    korvtest::DataDir dir;
    core::DataDirLock first(dir.path());
    ASSERT_TRUE(first.acquired());
    ASSERT_TRUE(std::filesystem::remove(dir.path() / core::DataDirLock::kLockFileName));
    // With the file's name gone, the holder must still be noticed. The refused process must not
    // leave a new lock file either, since a later one could lock that instead.
    EXPECT_FALSE(otherProcessGetsLock(dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / core::DataDirLock::kLockFileName))
        << "the refused process made a new lock file";
}

TEST(DataDirLock, AnotherDirectoryIsFree) {
    korvtest::DataDir one, two;
    core::DataDirLock first(one.path());
    ASSERT_TRUE(first.acquired());
    EXPECT_TRUE(otherProcessGetsLock(two.path()));
}

// Opening a fifo can block until its other end is opened, so the lock has to look at what the name
// leads to first, through the symbolic link too. The outcome is the third one: neither acquired
// nor held elsewhere.
TEST(DataDirLock, ALockFileThatIsNoRegularFileIsNeverOpened) {
    korvtest::DataDir dir;
    korvtest::TempDir elsewhere;
    ASSERT_EQ(::mkfifo((elsewhere / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(elsewhere / "fifo",
                                    dir.path() / core::DataDirLock::kLockFileName);
    {
        core::DataDirLock lock(dir.path());
        EXPECT_FALSE(lock.acquired());
        EXPECT_FALSE(lock.heldElsewhere());
    }
    // The link and its target must survive the refusal, neither replaced nor removed.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / core::DataDirLock::kLockFileName));
    EXPECT_EQ(std::filesystem::status(elsewhere / "fifo").type(), std::filesystem::file_type::fifo);
}

}  // namespace

namespace {

// Whether a separate process could take the lock of dir in mode.
bool otherProcessGetsLockIn(const std::filesystem::path& dir, core::DataDirLock::Mode mode) {
    const pid_t pid = fork();
    if (pid == 0) {
        core::DataDirLock lock(dir, mode);
        _exit(lock.acquired() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Exclusion is checked from both sides: a shared holder keeps out one wanting to be alone, and a
// lone holder keeps out one willing to share.
TEST(DataDirLock, SharingKorvaneWorkBesideEachOtherButNotBesideOneWorkingAlone) {
    using Mode = core::DataDirLock::Mode;
    korvtest::DataDir dir;
    {
        core::DataDirLock shared(dir.path(), Mode::Shared);
        ASSERT_TRUE(shared.acquired());
        EXPECT_TRUE(otherProcessGetsLockIn(dir.path(), Mode::Shared));
        EXPECT_FALSE(otherProcessGetsLockIn(dir.path(), Mode::Alone));
    }
    // The shared lock has to be gone by now, hence the block above; it would refuse this one.
    core::DataDirLock alone(dir.path(), Mode::Alone);
    ASSERT_TRUE(alone.acquired());
    EXPECT_FALSE(otherProcessGetsLockIn(dir.path(), Mode::Shared));
}

}  // namespace
