// The office's locks. Two Office objects in one process are two screens: their locks go
// through separate openings of KORVANE.LCK and conflict as two programs' do. Other processes
// (fork) are the other screens where a lock must outlive or end with its process.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "core/file_lock.h"
#include "core/job_data_file.h"
#include "core/office_lock.h"
#include "core/shared_saves.h"
#include "dos/error.h"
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

// A child process that takes a lock (take returns whether it holds it), tells the parent, and
// waits to be killed.
template <class Take>
pid_t childHolding(Take take) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        const char ok = take() ? 'y' : 'n';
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

void killAndWait(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST(OfficeLockCheck, LocksOfALocalDirectoryWork) {
    korvtest::DataDir dir;
    EXPECT_TRUE(Office::locksWork(dir.path()));
    EXPECT_TRUE(dir.exists(Office::kLockFileName));
}

TEST(OfficeLockCheck, AFifoPlantedAsTheLockFileIsNeitherOpenedNorWaitedOn) {
    korvtest::DataDir dir;
    ASSERT_EQ(::mkfifo((dir.path() / Office::kLockFileName).c_str(), 0644), 0);
    EXPECT_FALSE(Office::locksWork(dir.path()));
    EXPECT_THROW(Office{dir.path()}, dos::DosError);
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
    const pid_t child = childHolding([this] {
        static Office office(dir_.path());  // never destroyed: the process is killed
        std::optional<OfficeWork> busy;
        return office.take(OfficeWork::BackupMove, busy) == Office::Outcome::Held;
    });
    ASSERT_GT(child, 0);
    {
        const core::OfficeWorkLock lock(OfficeWork::Setup);
        EXPECT_EQ(lock.outcome(), Office::Outcome::Busy);
        EXPECT_EQ(lock.busy(), OfficeWork::BackupMove);
        EXPECT_FALSE(core::ClientFileShare().held());
    }
    killAndWait(child);
    EXPECT_TRUE(core::OfficeWorkLock(OfficeWork::Setup).held());
    EXPECT_TRUE(core::ClientFileShare().held());
}

TEST_F(OfficeLockTest, ADayFileLockEndsWithItsProcessKilledInTheMiddleOfASave) {
    dir_.write("05-01-95.KRV", "");
    const pid_t child = childHolding([] {
        static core::JobDataFile file;
        file.open("05-01-95.KRV");
        static core::RecordFileLock lock(file.records());
        return lock.held();
    });
    ASSERT_GT(child, 0);
    core::JobDataFile mine;
    mine.open("05-01-95.KRV");
    EXPECT_FALSE(core::tryLock(mine.records().descriptor(), core::LockMode::Exclusive, {0, 1}));
    killAndWait(child);
    // The next save goes in at once.
    const core::SaveOutcome saved = core::saveNewRecord<core::JobRecord>(
        mine, core::JobRecord{}, [](core::JobDataFile& f) { return f.count() + 1; });
    EXPECT_EQ(saved.result, core::SaveResult::Saved);
    EXPECT_EQ(saved.number, 1);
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
