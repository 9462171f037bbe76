// The office's locks. Two Office objects in one process are two screens: their locks go
// through separate openings of KORVANE.LCK and conflict as two programs' do. Other processes
// (fork) are the other screens where a lock must outlive or end with its process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "core/file_lock.h"
#include "core/job_data_file.h"
#include "core/office_lock.h"
#include "core/shared_saves.h"
#include "tests/core/data_dir.h"

namespace {

using core::Office;
using core::OfficeWork;

// The two screens of a test; the first is the program's office (core::office()).
class OfficeLockTest : public ::testing::Test {
  protected:
    OfficeLockTest() : mine_(dir_.path()), other_(dir_.path()) { core::setOffice(&mine_); }
    ~OfficeLockTest() override { core::setOffice(nullptr); }

    korvtest::DataDir dir_;
    Office mine_;
    Office other_;
};

// A child process that takes a whole-office operation's lock, tells the parent, and waits to
// be killed.
pid_t childHolding(const std::filesystem::path& dir, OfficeWork work) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        Office office(dir);
        std::optional<OfficeWork> busy;
        const char ok = office.take(work, busy) == Office::Outcome::Held ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char ok = 0;
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    return ok == 'y' ? pid : -1;
}

TEST(OfficeLockCheck, LocksOfALocalDirectoryWork) {
    korvtest::DataDir dir;
    EXPECT_TRUE(Office::locksWork(dir.path()));
    EXPECT_TRUE(dir.exists(Office::kLockFileName));
}

TEST(OfficeLockCheck, ADirectoryWithoutALockFileToMakeFails) {
    EXPECT_FALSE(Office::locksWork("/nonexistent/korvane"));
}

TEST_F(OfficeLockTest, AWholeOfficeOperationShutsOutEveryOtherAndSaysWhichItIs) {
    std::optional<OfficeWork> busy;
    ASSERT_EQ(other_.take(OfficeWork::BillingRun, busy), Office::Outcome::Held);
    for (OfficeWork w : {OfficeWork::Compression, OfficeWork::InitializeFile,
                         OfficeWork::BackupMove, OfficeWork::BillingRun, OfficeWork::BillingReport,
                         OfficeWork::Envelopes, OfficeWork::CourierReport, OfficeWork::Setup}) {
        const core::OfficeWorkLock lock(w);
        EXPECT_EQ(lock.outcome(), Office::Outcome::Busy);
        EXPECT_EQ(lock.busy(), OfficeWork::BillingRun);
    }
    // A billing run leaves the client file to the other screens.
    EXPECT_TRUE(core::ClientFileShare().held());
    other_.release(OfficeWork::BillingRun);
    EXPECT_TRUE(core::OfficeWorkLock(OfficeWork::Setup).held());
}

TEST_F(OfficeLockTest, CompressionShutsOutTheClientFileAndNamesItself) {
    std::optional<OfficeWork> busy;
    ASSERT_EQ(other_.take(OfficeWork::Compression, busy), Office::Outcome::Held);
    const core::ClientFileShare share;
    EXPECT_FALSE(share.held());
    EXPECT_EQ(share.busy(), OfficeWork::Compression);
    EXPECT_EQ(core::officeBusyText(*share.busy()),
              "The client file is being compressed on another screen.\r"
              "Try again when it is done.");
}

TEST_F(OfficeLockTest, CompressionWaitsForNoListButRefusesWhileAnotherScreenHasItOpen) {
    other_.clientFormsOpened();
    other_.clientFormsOpened();  // the list and the editor
    EXPECT_EQ(core::OfficeWorkLock(OfficeWork::Compression).outcome(),
              Office::Outcome::ClientFormsOpen);
    // Other operations do not mind the list.
    EXPECT_TRUE(core::OfficeWorkLock(OfficeWork::BillingReport).held());
    other_.clientFormsClosed();
    EXPECT_EQ(core::OfficeWorkLock(OfficeWork::Compression).outcome(),
              Office::Outcome::ClientFormsOpen);
    other_.clientFormsClosed();
    // This screen's own list does not stop its compression.
    mine_.clientFormsOpened();
    EXPECT_TRUE(core::OfficeWorkLock(OfficeWork::Compression).held());
    mine_.clientFormsClosed();
}

TEST_F(OfficeLockTest, AWaitTheOperatorGivesUpTakesNothing) {
    struct GiveUpAfter : core::LockWait {
        int calls = 0;
        bool ended = false;
        bool keepWaiting(std::chrono::milliseconds) override { return ++calls < 3; }
        void waitEnded() override { ended = true; }
    } wait;
    core::setLockWait(&wait);
    // Another screen in the middle of a save into the day file.
    dir_.write("05-01-95.KRV", "");
    core::JobDataFile theirs;
    theirs.open("05-01-95.KRV");
    core::JobDataFile ours;
    ours.open("05-01-95.KRV");
    {
        const core::RecordFileLock held(theirs.records());
        ASSERT_TRUE(held.held());
        const core::RecordFileLock waiting(ours.records());
        EXPECT_FALSE(waiting.held());
        EXPECT_EQ(wait.calls, 3);
        EXPECT_TRUE(wait.ended);
    }
    EXPECT_TRUE(core::RecordFileLock(ours.records()).held());
    core::setLockWait(nullptr);
}

TEST_F(OfficeLockTest, ALockEndsWithItsProcessKilled) {
    const pid_t child = childHolding(dir_.path(), OfficeWork::BackupMove);
    ASSERT_GT(child, 0);
    {
        const core::OfficeWorkLock lock(OfficeWork::Setup);
        EXPECT_EQ(lock.outcome(), Office::Outcome::Busy);
        EXPECT_EQ(lock.busy(), OfficeWork::BackupMove);
        EXPECT_FALSE(core::ClientFileShare().held());
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(core::OfficeWorkLock(OfficeWork::Setup).held());
    EXPECT_TRUE(core::ClientFileShare().held());
}

TEST_F(OfficeLockTest, LeftoversAreClearedOnlyWhileNoWholeOfficeOperationRunsElsewhere) {
    int runs = 0;
    std::optional<OfficeWork> busy;
    ASSERT_EQ(other_.take(OfficeWork::Setup, busy), Office::Outcome::Held);
    EXPECT_FALSE(mine_.whenNoWholeOfficeWork([&runs] { ++runs; }));
    other_.release(OfficeWork::Setup);
    EXPECT_TRUE(mine_.whenNoWholeOfficeWork([&runs] { ++runs; }));
    EXPECT_EQ(runs, 1);
    // And the office is free again afterwards.
    EXPECT_EQ(other_.take(OfficeWork::Setup, busy), Office::Outcome::Held);
    other_.release(OfficeWork::Setup);
}

TEST_F(OfficeLockTest, AJobFileInUseOnAnotherScreenIsKnownThere) {
    dir_.write("05-01-95.KRV", "");
    dir_.write("04-30-95.KRV", "");
    other_.markJobFileInUse(dir_.path() / "05-01-95.KRV");
    EXPECT_TRUE(mine_.jobFileInUseElsewhere(dir_.path() / "05-01-95.KRV"));
    EXPECT_FALSE(mine_.jobFileInUseElsewhere(dir_.path() / "04-30-95.KRV"));
    other_.markJobFileInUse(dir_.path() / "04-30-95.KRV");  // Load File of another day
    EXPECT_FALSE(mine_.jobFileInUseElsewhere(dir_.path() / "05-01-95.KRV"));
    EXPECT_TRUE(mine_.jobFileInUseElsewhere(dir_.path() / "04-30-95.KRV"));
}

}  // namespace
