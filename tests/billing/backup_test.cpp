// The backup of day files to another drive: copy and move into the root of a drive mapped on a
// temporary directory, the job file in use kept, a target that already holds the files, a full
// target, a target that is not there, and the drive checks.
#include <sys/stat.h>

#include <filesystem>

#include "billing/backup.h"
#include "billing_fixture.h"
#include "core/office_lock.h"
#include "dos/error.h"
#include "dos/filesystem.h"

namespace {

using billingtest::dayFile;
using billingtest::FileselTest;

const std::string kClients = std::string(127, 'C');

class BackupTest : public FileselTest {
  protected:
    BackupTest() {
        map('A', diskette.path());
        h.dir().write("CLIENT.DAT", kClients);
        days(files);
    }

    void map(char letter, const std::filesystem::path& dir) {
        dos::DeviceConfig c = h.machine().config();
        c.drives[letter] = dir;
        h.machine().configure(c);
    }

    // The window in backup mode with the three files picked and A: chosen; Move when asked.
    void prepare(bool move) {
        openBackup();
        for (const std::string& f : files) {
            pick(f);
        }
        h.run([this] { sel().Drive1.SetDrive("A:"); });
        if (move) {
            h.clickText("Move");
            answer();  // the warning
        }
        h.clearMessages();
        h.clearTones();
    }

    // Begin, and OK at the question.
    void begin() {
        h.press(dos::key::alt('B'));
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(h.openMessage()->text, "Back up selected files to A:?");
        EXPECT_EQ(h.openMessage()->title, "Backup Files");
        EXPECT_EQ(h.openMessage()->buttons, tk::MbOkCancel);
        answer();
    }

    void expectCompleted(int count) {
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(h.openMessage()->text,
                  "  Done:  CLIENT.DAT plus\r " + std::to_string(count) + " file(s) copied/moved");
        EXPECT_EQ(h.openMessage()->title, "Completed");
        answer();
    }

    void expectBackedUp(const std::vector<std::string>& names) {
        EXPECT_EQ(diskette.read("CLIENT.DAT"), kClients);
        for (const std::string& n : names) {
            EXPECT_EQ(diskette.read(n), std::string(416, 'J') + n) << n;
        }
        expectNoTemporary();
    }

    // Nothing but the backed-up files is left on the target.
    void expectNoTemporary() {
        for (const auto& e : std::filesystem::directory_iterator(diskette.path())) {
            EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
        }
    }

    void expectDriveKept() {
        EXPECT_EQ(dos::files().currentDrive(), 'C');
        EXPECT_EQ(dos::files().currentHostDirectory(), h.dir().path());
    }

    std::vector<std::string> files = {dayFile(5, 1), dayFile(5, 2), dayFile(5, 3)};
    korvtest::TempDir diskette;
};

TEST_F(BackupTest, CopyPutsClientsAndTheFilesOnTheTargetAndKeepsTheList) {
    prepare(false);
    begin();
    expectCompleted(3);
    EXPECT_FALSE(h.openMessage());
    expectBackedUp(files);
    for (const std::string& f : files) {
        EXPECT_TRUE(h.dir().exists(f)) << f;
    }
    EXPECT_EQ(listed(), files);
    EXPECT_EQ(sel().Numfileslbl.Caption(), " 3");
    expectDriveKept();
    // A second diskette: the same list again.
    begin();
    expectCompleted(3);
}

TEST_F(BackupTest, MoveDeletesTheSourcesAndEmptiesTheList) {
    prepare(true);
    begin();
    expectCompleted(3);
    expectBackedUp(files);
    for (const std::string& f : files) {
        EXPECT_FALSE(h.dir().exists(f)) << f;
        EXPECT_EQ(fileListRow(f), 0) << f;
    }
    EXPECT_TRUE(h.dir().exists("CLIENT.DAT"));  // the client file is always copied, never moved
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(sel().Numfileslbl.Caption(), " 0");
    expectDriveKept();
}

TEST_F(BackupTest, MoveKeepsTheJobFileInUseAndHandlesTheOthers) {
    app().JobFileName = dayFile(5, 2);
    core::mainJobFile().open(dayFile(5, 2));
    prepare(true);
    begin();
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(h.openMessage()->text,
              "05-02-95.KRV is the job file in use:\rcopied, but not deleted");
    answer();
    expectCompleted(3);
    EXPECT_FALSE(h.openMessage());
    expectBackedUp(files);
    EXPECT_FALSE(h.dir().exists(dayFile(5, 1)));
    EXPECT_TRUE(h.dir().exists(dayFile(5, 2)));
    EXPECT_FALSE(h.dir().exists(dayFile(5, 3)));
    EXPECT_EQ(listed(), std::vector<std::string>{dayFile(5, 2)});
    EXPECT_EQ(sel().Numfileslbl.Caption(), " 1");
    EXPECT_NE(fileListRow(dayFile(5, 2)), 0);
}

TEST_F(BackupTest, MoveKeepsTheJobFileAnotherScreenHasInUse) {
    core::Office mine(h.dir().path());
    core::Office other(h.dir().path());
    core::setOffice(&mine);
    other.markJobFileInUse(h.dir().path() / dayFile(5, 3));
    prepare(true);
    begin();
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(h.openMessage()->text,
              "05-03-95.KRV is the job file in use:\rcopied, but not deleted");
    answer();
    expectCompleted(3);
    core::setOffice(nullptr);
    expectBackedUp(files);
    EXPECT_FALSE(h.dir().exists(dayFile(5, 1)));
    EXPECT_FALSE(h.dir().exists(dayFile(5, 2)));
    EXPECT_TRUE(h.dir().exists(dayFile(5, 3)));
}

TEST_F(BackupTest, FilesAlreadyOnTheTargetAreReplaced) {
    // Older backups, longer than the new files and spelt in lower case.
    diskette.write("client.dat", std::string(5000, 'o'));
    diskette.write("05-01-95.krv", std::string(5000, 'o'));
    prepare(false);
    begin();
    expectCompleted(3);
    for (const std::string& n : {dayFile(5, 2), dayFile(5, 3)}) {
        EXPECT_EQ(diskette.read(n), std::string(416, 'J') + n) << n;
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(diskette.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 4u);  // one entry per file: the old ones replaced, keeping their spelling
    EXPECT_EQ(diskette.read("client.dat"), kClients);
    EXPECT_EQ(diskette.read("05-01-95.krv"), std::string(416, 'J') + dayFile(5, 1));
}

TEST_F(BackupTest, AFullTargetSaysSoAndKeepsTheOlderBackupAndTheSources) {
    diskette.write("CLIENT.DAT", "older backup");
    prepare(true);
    dos::failNext(dos::FileOp::Copy, dos::ErrorKind::DiskFull);
    begin();
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(h.openMessage()->text, "Not enough space on Drive A:");
    EXPECT_EQ(h.openMessage()->title, "Error!");
    EXPECT_EQ(h.tones(), std::vector<dos::VirtualConsole::Tone>{korvtest::kBeep});
    answer();
    EXPECT_FALSE(h.openMessage());  // no closing message
    EXPECT_EQ(diskette.read("CLIENT.DAT"), "older backup");
    expectNoTemporary();
    for (const std::string& f : files) {
        EXPECT_TRUE(h.dir().exists(f)) << f;
        EXPECT_FALSE(diskette.exists(f)) << f;
    }
    EXPECT_EQ(listed(), files);
    expectDriveKept();
}

TEST_F(BackupTest, ASourceThatCannotBeDeletedStaysListedAndTheDriveIsNamed) {
    prepare(true);
    dos::failNext(dos::FileOp::Delete, dos::ErrorKind::DeviceIO);
    begin();
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(h.openMessage()->text, "Error accessing Drive C:");  // where the deletion failed
    EXPECT_EQ(h.openMessage()->title, "Error!");
    answer();
    EXPECT_FALSE(h.openMessage());
    // The first file is copied and kept; the backup ended there.
    EXPECT_EQ(diskette.read(dayFile(5, 1)), std::string(416, 'J') + dayFile(5, 1));
    EXPECT_TRUE(h.dir().exists(dayFile(5, 1)));
    EXPECT_FALSE(diskette.exists(dayFile(5, 2)));
    EXPECT_EQ(listed(), files);
    expectDriveKept();
}

TEST_F(BackupTest, AFifoOnTheTargetIsNeverReplacedAndItsSourceStays) {
    // The second file's name on the diskette is a FIFO; a killed backup left a temporary (a link
    // onto a file outside) that this one removes when it starts.
    korvtest::TempDir outside;
    outside.write("precious", "precious");
    ASSERT_EQ(::mkfifo((diskette / dayFile(5, 2)).c_str(), 0600), 0);
    std::filesystem::create_symlink(outside / "precious",
                                    diskette / ("." + dayFile(5, 3) + ".99999999-k3Jd9Q.tmp"));
    prepare(true);
    begin();
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(h.openMessage()->text, "Error accessing Drive A:");
    answer();
    EXPECT_EQ(std::filesystem::status(diskette / dayFile(5, 2)).type(),
              std::filesystem::file_type::fifo);
    EXPECT_EQ(outside.read("precious"), "precious");
    // The first file is moved; the backup stopped at the second, which stays with the third.
    EXPECT_FALSE(h.dir().exists(dayFile(5, 1)));
    EXPECT_TRUE(h.dir().exists(dayFile(5, 2)));
    EXPECT_TRUE(h.dir().exists(dayFile(5, 3)));
    EXPECT_EQ(listed(), (std::vector<std::string>{dayFile(5, 2), dayFile(5, 3)}));
    expectNoTemporary();
    expectDriveKept();
}

// A target drive that cannot be reached: it is said before anything is copied.
TEST_F(BackupTest, ATargetThatIsNotThereIsReportedBeforeAnythingIsCopied) {
    struct Case {
        const char* what;
        std::function<void()> breakTarget;
    };
    const std::vector<Case> table = {
        {"A: no longer mapped",
         [this] {
             dos::DeviceConfig c = h.machine().config();
             c.drives.erase('A');
             h.machine().configure(c);
         }},
        {"A: mapped on a directory that is not there (no diskette)",
         [this] { map('A', diskette.path() / "absent"); }},
        {"the drive does not answer",
         [] { dos::failNext(dos::FileOp::ChDir, dos::ErrorKind::DiskNotReady); }},
    };
    prepare(true);
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        c.breakTarget();
        h.clearMessages();
        begin();
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(h.openMessage()->text, "Error accessing Drive A:");
        EXPECT_EQ(h.openMessage()->title, "Error!");
        answer();
        EXPECT_FALSE(h.openMessage());
        EXPECT_FALSE(diskette.exists("CLIENT.DAT"));
        for (const std::string& f : files) {
            EXPECT_TRUE(h.dir().exists(f)) << f;
        }
        EXPECT_EQ(listed(), files);
        expectDriveKept();
        map('A', diskette.path());
    }
}

// Any other failure of a copy ends the backup with the drive named, never in silence.
TEST_F(BackupTest, AnyOtherFailureOfACopyNamesTheDrive) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        const char* message;
    };
    const std::vector<Case> table = {
        {"a write-protected target",
         [] { dos::failNext(dos::FileOp::Copy, dos::ErrorKind::PermissionDenied); },
         "Error accessing Drive A:"},
        {"a path the target refuses",
         [] { dos::failNext(dos::FileOp::Copy, dos::ErrorKind::PathFileAccess); },
         "Error accessing Drive A:"},
        {"a listed file deleted since it was picked",
         [this] { std::filesystem::remove(h.dir().file(dayFile(5, 2))); },
         "Error accessing Drive C:"},
    };
    prepare(false);
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        h.clearMessages();
        begin();
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(h.openMessage()->text, c.message);
        EXPECT_EQ(h.openMessage()->title, "Error!");
        answer();
        EXPECT_FALSE(h.openMessage());  // no closing message
        EXPECT_EQ(listed(), files);
        expectNoTemporary();
        expectDriveKept();
        days(files);
    }
}

TEST_F(BackupTest, TheSameDriveIsRefused) {
    struct Case {
        const char* what;
        std::function<void()> choose;
    };
    const std::vector<Case> table = {
        {"the drive list left at the current drive",
         [this] { h.run([this] { sel().Drive1.SetDrive("C:"); }); }},
        // B: and D: both on the working directory: it is B:, and D: is the same place.
        {"another drive mapped onto the working directory",
         [this] {
             map('B', h.dir().path());
             map('D', h.dir().path());
             h.run([this] {
                 sel().Drive1.Refresh();
                 sel().Drive1.SetDrive("D:");
             });
             ASSERT_EQ(dos::files().currentDrive(), 'B');
         }},
    };
    prepare(true);
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        c.choose();
        h.press(dos::key::alt('B'));
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(h.openMessage()->text, "Origin and destination drives must be different");
        EXPECT_EQ(h.openMessage()->title, "Error!");
        answer();
        ASSERT_FALSE(h.openMessage());
        for (const std::string& f : files) {
            EXPECT_TRUE(h.dir().exists(f)) << f;
        }
        EXPECT_EQ(listed(), files);
    }
}

TEST_F(BackupTest, CancelAtTheQuestionDoesNothing) {
    prepare(true);
    h.press(dos::key::alt('B'));
    answer(dos::key::Esc);
    EXPECT_FALSE(h.openMessage());
    EXPECT_FALSE(diskette.exists("CLIENT.DAT"));
    EXPECT_EQ(listed(), files);
    for (const std::string& f : files) {
        EXPECT_TRUE(h.dir().exists(f)) << f;
    }
}

// The run on its own: given the selection, Move and the drive as values, it reports each step
// to the window and touches no control of it.
TEST_F(BackupTest, TheRunTellsTheWindowWhatHappened) {
    struct Recorded : billing::BackupProgress {
        std::vector<std::string> steps;
        void handling(std::size_t p) override { steps.push_back("handling " + std::to_string(p)); }
        void removed(std::size_t p) override { steps.push_back("removed " + std::to_string(p)); }
        void completed() override { steps.push_back("completed"); }
    } progress;
    h.start([this, &progress] {
        billing::RunBackup({{files[0], files[1]}, true, "A: [DISKETTE]"}, progress);
    });
    answer();  // Back up selected files to A:?
    answer();  // Done
    EXPECT_FALSE(h.running());
    EXPECT_EQ(progress.steps, (std::vector<std::string>{"handling 0", "removed 0", "handling 0",
                                                        "removed 0", "completed"}));
    expectBackedUp({files[0], files[1]});
    EXPECT_FALSE(h.dir().exists(files[0]));
    EXPECT_TRUE(h.dir().exists(files[2]));
}

}  // namespace
