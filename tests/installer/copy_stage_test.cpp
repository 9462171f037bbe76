// The copy stage: destination checks, presence of the files, the copies with their progress
// box, the VBRUN200.DLL pass and the completion; failures through the error hook.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dos/faults.h"
#include "installer/maker.h"
#include "tests/installer/placo_fixture.h"
#include "tests/support/temp_dir.h"

namespace placo::test {
namespace {

// Names in a host directory, sorted.
std::vector<std::string> entriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    // A directory iterator gives names in no particular order, so they are sorted to compare with
    // a literal list. Names with a leading dot are included, which lets callers notice a temporary
    // left behind.
    std::sort(names.begin(), names.end());
    return names;
}

// The helpers only script keys and checks; nothing happens until run() is called. They must
// therefore be called in the order in which the program will wait for keys.
class CopyStageTest : public PlacoTest {
  protected:
    // After the welcome key, types a destination (or Enter for the default).
    void destination(std::string_view typed) {
        // The first key answers the welcome, which comes in modes N and E. In a mode without a
        // welcome it would land in the destination prompt instead.
        key('y');
        keys(typed);
        key(dos::key::Enter);
    }
    // At the next wait: the failure box shows these lines; OK, then the prompt: Esc.
    void expectBoxThenLeave(std::string line1, std::string line2) {
        // The lines are taken and captured by value, because the checks run later inside run(),
        // when this call has long returned.
        stage(
            [this, line1, line2] {
                EXPECT_EQ(con_.visualPage(), 1);
                EXPECT_EQ(text(1, 8, 21, 39), centred(line1));
                EXPECT_EQ(text(1, 9, 21, 39), centred(line2));
            },
            "\r");
        stage(
            [this] {
                // Page 0 in view with the cursor at row 10, column 39 means that the box is gone
                // and the prompt is waiting for a new entry.
                EXPECT_EQ(con_.visualPage(), 0);
                EXPECT_EQ(con_.cursorRow(), 10);
                EXPECT_EQ(con_.cursorCol(), 39);
            },
            {dos::key::Esc});
    }
    // A line as the box shows it between its sides (columns 21 to 59).
    static std::string centred(const std::string& line) {
        std::string inside(39, ' ');
        if (!line.empty()) {
            // Half to even: a line of 33 (or 31) starts at column 24.
            std::size_t twice = 80 - line.size();
            // Integer form of rounding (80 - length) / 2 half to even. A line of 25 gives 27.5 and
            // starts at column 28; a line of 23 gives 28.5 and also starts at 28. Plain division
            // would put the first of them one column too far left.
            std::size_t col = twice / 2 + ((twice % 2 == 1 && (twice / 2) % 2 == 1) ? 1 : 0);
            // Index 0 of the string is screen column 21. Lines may have at most 38 characters: at
            // 38 the start is column 21 itself, and a longer line would make the unsigned
            // subtraction wrap.
            inside.replace(col - 21, line.size(), line);
        }
        return inside;
    }
    bool completed() const {
        // Tests of a successful run ask this inside a stage, while the completion message waits
        // for its key, since the closing screen comes after it.
        return con_.rowText(0, 16).find("Installation complete") != std::string::npos;
    }
};

TEST_F(CopyStageTest, NewDirectoryModeCreatesTheLastLevelAndCopies) {
    writeInstallation("N", {"A.EXE", "B.DAT"});
    // Typed in lower case, yet the directory on the host is NEWPROG: the destination is put in
    // upper case before it is made.
    destination("c:\\newprog");
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 16, 25, " Installation complete...        ", 14, 5));
            EXPECT_TRUE(
                shows(0, 22, 7, " Press Any Key to leave installation program...", 14, 1, true));
        },
        "\r");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("c/NEWPROG/A.EXE"), "contents of A.EXE\r\n");
    EXPECT_EQ(readFile("c/NEWPROG/B.DAT"), "contents of B.DAT\r\n");
    // The closing screen, waited on for 4 seconds.
    EXPECT_EQ(con_.waitedMs(), 4000);
    EXPECT_TRUE(shows(0, 3, 19, "\xc9", 15, 1));
    EXPECT_TRUE(shows(0, 3, 58, "\xbb", 15, 1));
    EXPECT_TRUE(shows(0, 10, 19, "\xc8", 15, 1));
    EXPECT_TRUE(shows(0, 10, 58, "\xbc", 15, 1));
    // The corners stand at columns 19 and 58, which leaves columns 20 to 57, or 38 cells, for the
    // edge.
    EXPECT_TRUE(shows(0, 3, 20, std::string(38, '\xcd'), 15, 1));
    EXPECT_TRUE(shows(0, 7, 58, "\xba", 15, 1));
    for (int i = 0; i < 4; ++i) {
        // The four contact lines go to rows 5 to 8, inside the frame that runs from row 3 to row
        // 10.
        EXPECT_TRUE(shows(0, 5 + i, 28, kMakerContact[static_cast<std::size_t>(i)], 14, 0));
    }
    EXPECT_TRUE(shows(0, 4, 20, std::string(38, ' '), 0, 0));
}

TEST_F(CopyStageTest, DestinationFailures) {
    struct Case {
        const char* what;
        const char* mode;
        std::string typed;
        std::string line1, line2;
    };
    // Mode N refuses a directory that exists and mode E one that does not. A drive without a disk
    // gives the same box in both modes, and so does a drive letter that is not mapped.
    std::vector<Case> cases = {
        {"new directory that exists", "N", "D:\\", " Directory already exists or ",
         " invalid name. Choose another "},
        {"new directory that exists, other case", "N", "c:\\setup", " Directory already exists or ",
         " invalid name. Choose another "},
        {"new directory with a missing parent", "N", "C:\\TWO\\LEVELS", " Invalid path ", ""},
        {"existing directory that is missing", "E", "C:\\NOWHERE", " Invalid path ", ""},
        {"new directory on a drive without a disk", "N", "E:\\PROG",
         " The drive has no disk in it ", ""},
        {"existing directory on a drive without a disk", "E", "E:\\PROG",
         " The drive has no disk in it ", ""},
        {"unmapped drive", "N", "Q:\\PROG", " The drive has no disk in it ", ""},
    };
    // New directories whose names a DOS disk cannot hold.
    for (const char* name :
         {"NINECHARS", "PROG.EXTN", "A.B.C", "MY PROG", "A+B", "A;B", ".X", "NUL", "CON", "PRN",
          "AUX", "COM1", "COM4", "LPT1", "LPT3", "NUL.TXT", "PROG\\..\\AUX"}) {
        // Each name breaks one rule: too long before or after the dot, a second dot, a character
        // that is not allowed, nothing before the dot, or a device name. A device name stays
        // reserved with an extension, and also when the path reaches it through "..".
        cases.push_back({name, "N", std::string("C:\\") + name, " Directory already exists or ",
                         " invalid name. Choose another "});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeInstallation(c.mode, {"A.EXE"});
        destination(c.typed);
        expectBoxThenLeave(c.line1, c.line2);
        // The console lives through all the cases, so the tones of the case before must go, or the
        // exact count of two below would fail from the second case on.
        con_.clearTones();
        RunResult r = run();
        EXPECT_EQ(r.status, 0) << r.report;
        EXPECT_EQ(con_.pending(), 0u);
        // The failure box sounds two tones of one tick each, the lower first. The check is fatal
        // because the next lines index the list.
        ASSERT_EQ(con_.tones().size(), 2u);
        EXPECT_EQ(con_.tones()[0], (dos::VirtualConsole::Tone{100, dos::kTickMs}));
        EXPECT_EQ(con_.tones()[1], (dos::VirtualConsole::Tone{150, dos::kTickMs}));
        // The exact listing shows that a refused destination leaves no directory behind, not even
        // under a changed name.
        EXPECT_EQ(entriesOf(host("c")), std::vector<std::string>{"SETUP"});
        EXPECT_FALSE(hostExists("no-disk"));
        EXPECT_FALSE(completed());
    }
}

TEST_F(CopyStageTest, NewDirectoriesOfNamesADosDiskCanHoldAreMade) {
    // These sit just inside the limits: eight letters plus three, device numbers past COM4 and
    // LPT3, and names that merely begin like NUL or CON.
    for (const char* name : {"EIGHTCHR.EXT", "A", "COM5", "LPT4", "NULL", "CONS.X", "A-B_C$~!"}) {
        SCOPED_TRACE(name);
        writeInstallation("N", {"A.EXE"});
        destination(std::string("C:\\") + name);
        // Closes the completion message.
        key('\r');
        RunResult r = run();
        EXPECT_EQ(r.status, 0) << r.report;
        EXPECT_TRUE(hostExists(std::string("c/") + name + "/A.EXE"));
    }
}

TEST_F(CopyStageTest, SameDirectoryInAnotherCaseIsRefusedForFiveSeconds) {
    writeInstallation("E", {"A.EXE"});
    // The origin is C:\SETUP, so the comparison has to ignore case. Mode E is used because mode N
    // would already refuse the directory for existing.
    destination("c:\\setup");
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 22, 20, " Origin and destination cannot be the same. ", 14, 0));
            // The refusal is timed and takes no key. This stage therefore runs at the following
            // wait, the prompt, with the message still on the screen.
            EXPECT_EQ(con_.waitedMs(), 5000);
            EXPECT_EQ(con_.cursorCol(), 39);
        },
        {dos::key::Esc});
    RunResult r = run();
    EXPECT_EQ(r.status, 0);
    // A single bell, unlike the two tones of the failure box.
    ASSERT_EQ(con_.tones().size(), 1u);
    EXPECT_EQ(con_.tones()[0].hz, 100);  // the bell
}

TEST_F(CopyStageTest, ExistingDirectoryCopiesAndKeepsTheOrigin) {
    writeInstallation("E", {"A.EXE"});
    // Writing a file is the way to make the directory D:\APPS exist, which mode E requires.
    writeFile("d/APPS/.keep", "");
    destination("d:\\apps");
    key('\r');
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("d/APPS/A.EXE"), "contents of A.EXE\r\n");
    // Copying to another drive must leave the current directory where it was.
    EXPECT_EQ(files_->currentDirectory(), "C:\\SETUP");
}

TEST_F(CopyStageTest, MissingOrEmptyFileEndsTheRunBeforeAnythingIsCopied) {
    for (bool empty : {true, false}) {
        // Also puts back the B.DAT that the first pass emptied.
        writeInstallation("N", {"A.EXE", "B.DAT", "C.TXT"});
        if (empty) {
            writeFile("c/SETUP/B.DAT", "");
        } else {
            std::filesystem::remove(host("c/SETUP/B.DAT"));
        }
        // Each pass needs its own target, because the first leaves its directory behind and mode N
        // refuses one that exists.
        std::string target = empty ? "C:\\P1" : "C:\\P2";
        destination(target);
        stage(
            [&] {
                EXPECT_EQ(text(1, 8, 21, 39), centred("ERROR! B.DAT is missing"));
                EXPECT_EQ(text(1, 9, 21, 39), centred("Installation cannot be completed."));
            },
            "\r");
        RunResult r = run();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.report.find("B.DAT"), std::string::npos);
        // The directory is there but empty: it is made before the files are checked. A.EXE is
        // present and comes first in the list, yet it was not copied, so the check covers the
        // whole list before the first copy starts.
        EXPECT_TRUE(std::filesystem::is_empty(host(empty ? "c/P1" : "c/P2")));
        EXPECT_EQ(con_.pending(), 0u);
        EXPECT_FALSE(hostExists("c/SETUP/b.dat") && !hostExists("c/SETUP/B.DAT"));
    }
}

TEST_F(CopyStageTest, ThreeFilesByteForByteWithTheBarRunThreeTimes) {
    writeInstallation("N", {"ONE.EXE", "TWO.DAT", "THREE.TXT"});
    std::string binary;
    // At 70000 bytes the file is larger than 64 KiB. Because 7 is odd, the sequence runs through
    // all 256 byte values, among them zero, line ends and the DOS end-of-file mark, which a copy
    // in text mode would damage.
    for (int i = 0; i < 70000; ++i) {
        binary += static_cast<char>((i * 7) % 256);
    }
    writeFile("c/SETUP/TWO.DAT", binary);
    // Each presented frame: the file being copied and the percentage shown.
    std::vector<std::pair<std::string, std::string>> frames;
    // Keeps just the frames in which page 0 is in view and row 16 names a file being copied;
    // others would upset the count below. The lambda refers to the local list, which has to
    // outlive the run.
    con_.onPresent = [&] {
        if (con_.visualPage() == 0 && text(0, 16, 21, 8) == "Copying ") {
            frames.emplace_back(text(0, 16, 21, 40), text(0, 10, 39, 5));
        }
    };
    destination("C:\\INST");
    stage(
        [&] {
            // The instruction lines are gone, the lower edge restored, the bar full.
            EXPECT_EQ(text(0, 14, 15, 55), std::string(55, ' '));
            EXPECT_TRUE(shows(0, 18, 26, std::string(35, '\xcd'), 7, 5));
            EXPECT_TRUE(shows(0, 11, 29, std::string(23, '\xdb'), 14, 0));
            EXPECT_TRUE(shows(0, 10, 39, " 100%", 14, 7));
            EXPECT_TRUE(completed());
        },
        "\r");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("c/INST/ONE.EXE"), "contents of ONE.EXE\r\n");
    EXPECT_EQ(readFile("c/INST/TWO.DAT"), binary);
    EXPECT_EQ(readFile("c/INST/THREE.TXT"), "contents of THREE.TXT\r\n");

    // One file's 24 frames. Each entry is five cells wide, so 100 takes the place of the blank
    // before the percent sign. The repeats are uneven, with five frames at 10 and three at 90, and
    // the test fixes them exactly.
    const std::vector<std::string> percents = {
        " 10 %", " 10 %", " 10 %", " 10 %", " 10 %", " 20 %", " 20 %", " 30 %",
        " 30 %", " 40 %", " 40 %", " 50 %", " 50 %", " 60 %", " 60 %", " 70 %",
        " 70 %", " 80 %", " 80 %", " 90 %", " 90 %", " 90 %", " 100%", " 100%"};
    // Three files make 72 frames. The tiny ONE.EXE and the 70000 bytes of TWO.DAT get the same
    // number, so the bar does not follow the bytes copied. Fatal, because the loop indexes by this
    // count.
    ASSERT_EQ(frames.size(), 3 * percents.size());
    const char* names[] = {"ONE.EXE", "TWO.DAT", "THREE.TXT"};
    for (std::size_t f = 0; f < 3; ++f) {
        std::string copying = std::string("Copying ") + names[f] + " to C:\\INST";
        for (std::size_t i = 0; i < percents.size(); ++i) {
            // Frames are stored file after file: the third frame of TWO.DAT is entry 1 * 24 + 2 =
            // 26.
            const auto& [line, percent] = frames[f * percents.size() + i];
            // The stored line is 40 cells wide and padded with blanks, so only its beginning is
            // compared.
            EXPECT_EQ(line.substr(0, copying.size()), copying) << f << "," << i;
            EXPECT_EQ(percent, percents[i]) << f << "," << i;
        }
    }
}

TEST_F(CopyStageTest, FailedCopyOfOneOfTheFourClassesGoesBackToThePrompt) {
    writeInstallation("N", {"A.EXE", "B.DAT"});
    destination("C:\\FULL");
    // The fault meets the first copy, A.EXE, so B.DAT is not attempted. Arming it before the run
    // is sound because nothing is copied earlier.
    dos::failNext(dos::FileOp::Copy, dos::ErrorKind::DiskFull);
    // The second line is empty, which centred() turns into 39 blanks: row 9 of the box must hold
    // no text.
    expectBoxThenLeave("Not enough space on Drive", "");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_FALSE(completed());
    EXPECT_FALSE(hostExists("c/FULL/B.DAT"));
}

TEST_F(CopyStageTest, ACopyOverAFileThatRunsOutOfSpaceKeepsTheOlderFile) {
    writeInstallation("E", {"A.EXE", "B.DAT"});
    // Larger than the limit of 100000 bytes set below, while A.EXE stays far under it. The first
    // copy succeeds and the second fails partway.
    writeFile("c/SETUP/B.DAT", std::string(300000, 'n'));
    writeFile("d/APPS/A.EXE", "older A");
    writeFile("d/APPS/B.DAT", "older B");
    destination("D:\\APPS");
    expectBoxThenLeave("Not enough space on Drive", "");
    // The run goes on in a child whose files cannot grow beyond 100000 bytes, as on a full disk.
    korvtest::withFileSizeLimit(100000, [&] {
        RunResult r = run();
        // Failed expectations in a child process would not reach the parent's test result, so each
        // check becomes one bit of the returned number. A result of 12 would mean that B.DAT was
        // changed (4) and that the directory holds other names than expected (8).
        int failed = r.status == 0 ? 0 : 1;
        // A file already copied stays replaced when a later one fails; the installation is not
        // rolled back.
        failed |= readFile("d/APPS/A.EXE") == "contents of A.EXE\r\n" ? 0 : 2;
        failed |= readFile("d/APPS/B.DAT") == "older B" ? 0 : 4;
        failed |= entriesOf(host("d/APPS")) == std::vector<std::string>{"A.EXE", "B.DAT"} ? 0 : 8;
        failed |= completed() ? 16 : 0;
        return failed;
    });
}

TEST_F(CopyStageTest, ATemporaryLeftByAKilledRunIsRemovedByTheNext) {
    writeInstallation("E", {"A.EXE"});
    writeFile("d/APPS/A.EXE", "older A");
    // The name holds the process number and a counter. This number is above the highest that Linux
    // gives out, so no running process can own the file.
    writeFile("d/APPS/.A.EXE.99999999-1.tmp", "half a copy");  // of a process that is gone
    destination("D:\\APPS");
    key('\r');
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("d/APPS/A.EXE"), "contents of A.EXE\r\n");
    // The whole listing is compared, so a leftover under any name would show.
    EXPECT_EQ(entriesOf(host("d/APPS")), std::vector<std::string>{"A.EXE"});
}

TEST_F(CopyStageTest, LinksPlantedInTheDestinationAreReplacedNeverWrittenThrough) {
    writeInstallation("E", {"A.EXE", "B.DAT"});
    writeFile("outside/precious", "precious");
    std::filesystem::create_directories(host("d/APPS"));
    // A link at a copy's name, and links at the names of this run's temporaries as an older
    // build numbered them.
    std::filesystem::create_symlink(host("outside/precious"), host("d/APPS/A.EXE"));
    // The installation runs inside the test's own process, so getpid() gives the number that its
    // temporaries would carry.
    for (int n = 1; n <= 4; ++n) {
        std::filesystem::create_symlink(
            host("outside/precious"),
            host("d/APPS/.B.DAT." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp"));
    }
    destination("D:\\APPS");
    key('\r');
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    // Had any link been followed for writing, the file outside the destination would have changed.
    EXPECT_EQ(readFile("outside/precious"), "precious");
    // Reading A.EXE follows links, so its contents alone would not prove that the link was
    // replaced by a real file.
    EXPECT_FALSE(std::filesystem::is_symlink(host("d/APPS/A.EXE")));
    EXPECT_EQ(readFile("d/APPS/A.EXE"), "contents of A.EXE\r\n");
    EXPECT_EQ(readFile("d/APPS/B.DAT"), "contents of B.DAT\r\n");
}

TEST_F(CopyStageTest, AFifoAtACopysNameIsAnAccessErrorAndStays) {
    writeInstallation("E", {"A.EXE"});
    std::filesystem::create_directories(host("d/APPS"));
    // Opening a FIFO for writing normally waits for a reader. A copy that opened it like a plain
    // file would hang here.
    ASSERT_EQ(::mkfifo(host("d/APPS/A.EXE").c_str(), 0600), 0);
    destination("D:\\APPS");
    // The access error shares its text with the refusal of an existing directory, although mode E
    // is in use here.
    expectBoxThenLeave(" Directory already exists or ", " invalid name. Choose another ");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_FALSE(completed());
    // Unlike a link at the copy's name, a FIFO is left in place and not replaced.
    EXPECT_EQ(std::filesystem::status(host("d/APPS/A.EXE")).type(),
              std::filesystem::file_type::fifo);
}

TEST_F(CopyStageTest, FailedCopyOfAnotherKindEndsTheRunNamingTheFile) {
    writeInstallation("N", {"A.EXE", "B.DAT"});
    destination("C:\\BROKEN");
    // A device error is not one of those shown in the box. The run ends at once, so no stage or
    // further key is scripted after the destination.
    dos::failNext(dos::FileOp::Copy, dos::ErrorKind::DeviceIO);
    RunResult r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.report.find("Device I/O error"), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("A.EXE"), std::string::npos) << r.report;
    EXPECT_FALSE(completed());
    ASSERT_FALSE(con_.tones().empty());
    // The last tone is the bell. The failure box would have ended on 150.
    EXPECT_EQ(con_.tones().back().hz, 100);
}

TEST_F(CopyStageTest, NamesThatAreNotPlainFileNamesEndTheRunBeforeAnyCopy) {
    for (std::string bad : {"..\\KORV.CFG", "C:AUTOEXEC.BAT", "..", ".", "SUB/FILE"}) {
        SCOPED_TRACE(bad);
        writeInstallation("N", {"A.EXE"});
        // Replaces the configuration just written. The bad name comes second, so finding no A.EXE
        // afterwards proves that all the names are checked before the first copy.
        writeConfig({"2", "N", "Demo", "C:\\PROG", "N", "N", "N", "A.EXE", bad});
        destination("C:\\BAD");
        RunResult r = run();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.report.find("Bad file name"), std::string::npos) << r.report;
        EXPECT_FALSE(hostExists("c/BAD/A.EXE"));
        // Mode N refuses a directory that exists, so the target must be gone before the next name
        // is tried.
        std::filesystem::remove_all(host("c/BAD"));
    }
}

TEST_F(CopyStageTest, CountBeyondTheListEndsTheRunAndCountZeroCompletes) {
    writeInstallation("N", {"A.EXE"});
    // The count asks for two files but one is listed. The absent second name is reported as a bad
    // file name, and nothing reads past the end of the list.
    writeConfig({"2", "N", "Demo", "C:\\PROG", "N", "N", "N", "A.EXE"});
    destination("C:\\SHORT");
    RunResult r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.report.find("Bad file name"), std::string::npos) << r.report;

    // The installation accepts a count of zero, though the editor refuses to write one. The
    // directory is still made, no file is checked or copied, and the completion appears.
    writeConfig({"0", "N", "Demo", "C:\\PROG", "N", "N", "N", "A.EXE"});
    destination("C:\\NONE");
    stage([&] { EXPECT_TRUE(completed()); }, "\r");
    r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_TRUE(std::filesystem::is_empty(host("c/NONE")));
}

TEST_F(CopyStageTest, FewerNamesInstalledThanListed) {
    writeInstallation("N", {"A.EXE", "B.DAT", "C.TXT"});
    writeConfig({"2", "N", "Demo", "C:\\PROG", "N", "N", "N", "A.EXE", "B.DAT", "C.TXT"});
    // An empty entry takes the default from the configuration, C:\PROG.
    destination("");
    key('\r');
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_TRUE(hostExists("c/PROG/B.DAT"));
    EXPECT_FALSE(hostExists("c/PROG/C.TXT"));
}

TEST_F(CopyStageTest, SecondPassCopiesTheWindowsLibrary) {
    writeInstallation("N", {"A.EXE"}, "Y");
    // The library lies on the disk in lower case, is found regardless of case, and is written
    // under its upper-case name.
    writeFile("c/SETUP/vbrun200.dll", "library bytes");
    // Makes C:\WINDOWS exist. The configuration says mode N, yet the second pass copies into this
    // existing directory, so the refusal of the first pass does not apply to it.
    writeFile("c/WINDOWS/WIN.INI", "");
    destination("C:\\PROG");
    stage(
        [&] {
            EXPECT_EQ(text(1, 8, 21, 39), std::string(39, ' '));
            EXPECT_EQ(text(1, 9, 21, 39), centred("Install to run in Windows?"));
            EXPECT_EQ(text(1, 12, 21, 39), centred("be in the Directory where Windows is."));
            EXPECT_NE(text(1, 15, 21, 39).find("[Y]es"), std::string::npos);
        },
        "y");
    stage(
        [&] {
            // The prompt again with C:\WINDOWS as the default and the panel redrawn.
            EXPECT_TRUE(shows(0, 8, 39, "C:\\WINDOWS", 14, 5));
            EXPECT_TRUE(shows(0, 10, 35, "Or: ", 15, 5));
            EXPECT_TRUE(
                shows(0, 13, 15, "Press Enter to install to default drive/directory, or", 11, 5));
            EXPECT_TRUE(shows(0, 18, 26, "Press Tab key to clear your entry", 7, 5));
            // These 30 cells, columns 28 to 57, paint over the full bar of the first pass, which
            // took columns 29 to 51, in the colour of the panel.
            EXPECT_TRUE(shows(0, 11, 28, std::string(30, '\xdb'), 5, 0));
        },
        "\r");
    // The completion comes once, after the second pass, and not between the two.
    stage([&] { EXPECT_TRUE(completed()); }, "\r");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("c/PROG/A.EXE"), "contents of A.EXE\r\n");
    EXPECT_EQ(readFile("c/WINDOWS/VBRUN200.DLL"), "library bytes");
}

// The library is absent from the origin here as well, so declining has to skip the check for it.
TEST_F(CopyStageTest, SecondPassDeclined) {
    writeInstallation("N", {"A.EXE"}, "Y");
    writeFile("c/WINDOWS/WIN.INI", "");
    destination("C:\\PROG");
    key('n');
    stage([&] { EXPECT_TRUE(completed()); }, "\r");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_FALSE(hostExists("c/WINDOWS/VBRUN200.DLL"));
}

TEST_F(CopyStageTest, SecondPassWithoutTheLibraryEndsAfterTheMissingFileBox) {
    writeInstallation("N", {"A.EXE"}, "Y");
    writeFile("c/WINDOWS/WIN.INI", "");
    destination("C:\\PROG");
    key('y');
    // Accepts C:\WINDOWS at the second prompt.
    key('\r');
    stage([&] { EXPECT_EQ(text(1, 8, 21, 39), centred("ERROR! VBRUN200.DLL is missing")); }, "\r");
    RunResult r = run();
    EXPECT_EQ(r.status, 1);
    // The library is looked for only when the second pass starts. By then the first pass is
    // finished, and its files stay although the run ends with status 1.
    EXPECT_EQ(readFile("c/PROG/A.EXE"), "contents of A.EXE\r\n");
    EXPECT_FALSE(completed());
}

TEST_F(CopyStageTest, BadlyFormedDestinationGetsTheFormatBox) {
    // One entry lacks drive and backslash, one lacks the backslash after the drive, and one is a
    // single letter.
    for (std::string typed : {"PROG", "C:PROG", "C"}) {
        SCOPED_TRACE(typed);
        writeInstallation("N", {"A.EXE"});
        destination(typed);
        stage(
            [&] {
                EXPECT_EQ(con_.visualPage(), 1);
                EXPECT_EQ(text(1, 13, 21, 39), centred("Please format name as in"));
                EXPECT_EQ(text(1, 14, 21, 39), centred("default name above."));
                // The upper left and lower right corners, at columns 20 and 60, enclose the 39
                // columns that text() reads from column 21.
                EXPECT_EQ(con_.cell(1, 12, 20).ch, 218);
                EXPECT_EQ(con_.cell(1, 17, 60).ch, 217);
                EXPECT_EQ(con_.cell(1, 13, 30).bg, 4);
                // The destination as typed stands in row 8 behind the box.
                EXPECT_TRUE(shows(0, 8, 39, typed, 15, 5));
            },
            "\r");
        stage(
            [&] {
                EXPECT_TRUE(shows(0, 8, 39, "C:\\PROG", 14, 5));
                EXPECT_TRUE(shows(0, 21, 10, std::string(60, '\xdb'), 1, 1));
            },
            {dos::key::Esc});
        RunResult r = run();
        EXPECT_EQ(r.status, 0);
        // The format is checked before any directory is made, so even the entry PROG creates
        // nothing.
        EXPECT_FALSE(hostExists("c/PROG"));
    }
}

}  // namespace
}  // namespace placo::test
