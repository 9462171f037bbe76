// The configuration editor (placo SETUP) as a scripted dialogue, and its file name check.
#include <gtest/gtest.h>

#include "dos/faults.h"
#include "installer/editor.h"
#include "tests/installer/placo_fixture.h"

namespace placo::test {
namespace {

TEST(CheckFileName, EightThreeRules) {
    struct Case {
        const char* name;
        const char* refusal;  // nullptr: passes
    };
    // Where a name breaks several rules, the table fixes which refusal wins. "ABCDEFGH.TXTX" has
    // 13 characters and is called too long before its extension is looked at, while "LONGNAME1.TX"
    // has exactly 12 and so falls to the rule of eight letters.
    const Case cases[] = {
        {"README", nullptr},
        {"SETUP.EXE", nullptr},
        {"A", nullptr},
        {"ABCDEFGH", nullptr},
        {"ABCDEFGH.TXT", nullptr},
        {"A.", nullptr},
        {".EXE", nullptr},
        {"LONGNAME1", "Up to 8 letters allowed before '.'"},
        {"LONGNAME1.TX", "Up to 8 letters allowed before '.'"},
        {"A.B.C", "Only one '.' allowed in filenames"},
        {"ABC.DEFG", "Period only allowed 4 or less spaces from end of name."},
        {"ABCDEFGHIJKLM", "Filename too long"},
        {"ABCDEFGH.TXTX", "Filename too long"},
        {"A\\B", "A file name only: no drive or directory"},
        {"C:AUTO", "A file name only: no drive or directory"},
        {"SUB/X", "A file name only: no drive or directory"},
        {".", "A file name only: no drive or directory"},
        {"..", "Only one '.' allowed in filenames"},
    };
    for (const Case& c : cases) {
        std::optional<std::string> refusal = CheckFileName(c.name);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refusal.has_value()) << c.name << ": " << refusal.value_or("");
        } else {
            EXPECT_EQ(refusal.value_or("(passes)"), c.refusal) << c.name;
        }
    }
}

class EditorTest : public PlacoTest {
  protected:
    // Whether a line of the dialogue (page 1) reads exactly this, trailing blanks aside.
    bool line(std::string_view s) const {
        // The dialogue scrolls, so a line may stand in any row. Row 1 is left out because it holds
        // the fixed bar.
        for (int row = 2; row <= 25; ++row) {
            std::string r = con_.rowText(1, row);
            // On a blank row nothing is found, and npos + 1 wraps to 0, so the whole row is
            // erased. That is why line("") matches a blank row.
            r.erase(r.find_last_not_of(' ') + 1);
            if (r == s) {
                return true;
            }
        }
        return false;
    }
    int bells() const {
        int n = 0;
        for (const auto& t : con_.tones()) {
            // Pitch and length must both match. The total runs from the start of the test, so the
            // expected numbers below are running sums.
            n += t == dos::VirtualConsole::Tone{100, dos::kTickMs} ? 1 : 0;
        }
        return n;
    }
    std::string config() const { return readFile("c/SETUP/placoset.CFG"); }
};

TEST_F(EditorTest, DialogueWithEveryRefusalWritesTheFile) {
    keys("0\r");
    stage(
        [&] {
            EXPECT_EQ(con_.visualPage(), 1);
            for (int col = 1; col <= 80; ++col) {
                EXPECT_EQ(con_.cell(1, 1, col).ch, 222);
                EXPECT_EQ(con_.cell(1, 1, col).fg, 4);
                EXPECT_EQ(con_.cell(1, 1, col).bg, 0);
            }
            EXPECT_TRUE(line(""));
            EXPECT_TRUE(line("How many files to install? 0"));
            EXPECT_TRUE(line("Number of files must be between 1 and 50"));
            EXPECT_TRUE(shows(1, 3, 1, "How many files to install? 0", 7, 0));
        },
        "51\r1E999\r2abc\r");
    stage(
        [&] {
            // A count beyond the range of numbers is refused like any other.
            EXPECT_TRUE(line("How many files to install? 1E999"));
            EXPECT_TRUE(line("How many files to install? 2abc"));
            EXPECT_TRUE(line("Complete name of default destination path\\directory:"));
        },
        std::string(31, 'D') + "\r");
    stage(
        [&] {
            EXPECT_TRUE(line("Directory must be 30 characters or less..."));
            // Three counts were refused before this and the sum is still 1: a refused count shows
            // a message but rings no bell, while an overlong directory rings.
            EXPECT_EQ(bells(), 1);
        },
        "C:\\PROG\r" + std::string(31, 'P') + "\r");
    stage(
        [&] {
            EXPECT_EQ(bells(), 2);
            EXPECT_TRUE(line("Program name:"));
        },
        "Demo Program\rx\ryes\ry\r");
    stage(
        [&] {
            // Two more bells, for "x" and for "yes": the answer must be a single y or n.
            EXPECT_EQ(bells(), 4);
            EXPECT_TRUE(line("Also Install VBRUN200.DLL into Windows dir? y"));
            EXPECT_TRUE(line("File number  1  Name:"));
        },
        "LONGNAME1\rsetup.exe\rA.B.C\rABC.DEFG\rABCDEFGHIJKLM\rreadme\r");
    stage(
        [&] {
            // Four of the six names were refused, each with one bell. The prompt moves on to the
            // next number only after a name that passes.
            EXPECT_EQ(bells(), 8);
            EXPECT_TRUE(line("Up to 8 letters allowed before '.'"));
            EXPECT_TRUE(line("Only one '.' allowed in filenames"));
            EXPECT_TRUE(line("Period only allowed 4 or less spaces from end of name."));
            EXPECT_TRUE(line("Filename too long"));
            EXPECT_TRUE(line("File number  2  Name:"));
            EXPECT_TRUE(line("Allow Installation to Subdirectory (y/N):"));
        },
        "y");
    stage(
        [&] {
            EXPECT_TRUE(line("Y"));
            EXPECT_TRUE(line("Add destination directory to PATH (y/N):"));
        },
        "x");
    // The "x" given to the PATH question counted as No without a bell. The "q" given here is
    // refused, because this question has no default between E and N.
    stage([&] { EXPECT_TRUE(line("Install to Existing Directory or New Directory (E/N):")); }, "q");
    stage([&] { EXPECT_EQ(bells(), 9); }, "e");
    stage(
        [&] {
            EXPECT_TRUE(line("E"));
            EXPECT_TRUE(line("Is above correct (Y/n):"));
            // Nothing is written until the last question is answered; Enter then counts as yes.
            EXPECT_FALSE(hostExists("c/SETUP/placoset.CFG"));
        },
        "\r");
    RunResult r = run("setup");
    EXPECT_EQ(r.status, 0) << r.report;
    // The order in the file differs from that of the dialogue, which asks for the directory before
    // the program name and the library. The count is stored as typed, "2abc", because the reader
    // takes the number in front. The file names keep their case too.
    EXPECT_EQ(config(),
              "2abc\r\nY\r\nDemo Program\r\nC:\\PROG\r\nY\r\nN\r\nE\r\nsetup.exe\r\nreadme\r\n");
    EXPECT_EQ(con_.pending(), 0u);
}

TEST_F(EditorTest, NoAtTheEndAsksEverythingAgain) {
    // The last four letters are single-key answers without Enter: y, y and e, then n to reject it
    // all.
    keys("1\rC:\\OLD\rOld\rn\rOLD.EXE\ryyen");
    stage(
        [&] {
            // The scrolling area is cleared; the count is asked again.
            EXPECT_EQ(con_.rowText(1, 2).find_first_not_of(' '), std::string::npos);
            EXPECT_TRUE(shows(1, 3, 1, "How many files to install? ", 7, 0));
            EXPECT_EQ(con_.cell(1, 1, 1).ch, 222);
        },
        "1\rC:\\NEW\rNew\rN\rNEW.EXE\rnnN ");
    // The blank at the end of the keys above answers the last question. Like Enter it is not an n,
    // so it counts as yes.
    RunResult r = run("SETUP");
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(config(), "1\r\nN\r\nNew\r\nC:\\NEW\r\nN\r\nN\r\nN\r\nNEW.EXE\r\n");
}

TEST_F(EditorTest, LineEditingKeys) {
    keys("3x");
    // Takes off the x. The Left key that follows must leave the 3 alone, or the count in the file
    // would differ.
    key(dos::key::Backspace);
    key(dos::key::Left);
    keys("\rC:\\ABC");
    // Drops the whole entry, not one character: the directory written is C:\X, with nothing left
    // of C:\ABC.
    key(dos::key::Esc);
    keys("C:\\X\rP\rN\rA\rB\rC\rnnn\r");
    RunResult r = run("SETUP");
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(config(), "3\r\nN\r\nP\r\nC:\\X\r\nN\r\nN\r\nN\r\nA\r\nB\r\nC\r\n");
}

TEST_F(EditorTest, EmptyFileNameEndsWithNothingWritten) {
    writeFile("c/SETUP/placoset.cfg", "old contents");
    // The count promises two names, but the second is left empty. That ends the dialogue with
    // status 0 and without the remaining questions.
    keys("2\rC:\\X\rP\rN\rA.EXE\r\r");
    RunResult r = run("SETUP");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(con_.pending(), 0u);
    EXPECT_EQ(readFile("c/SETUP/placoset.cfg"), "old contents");
}

TEST_F(EditorTest, FailedWriteLeavesTheOldFileWhole) {
    writeFile("c/SETUP/placoset.cfg", "old contents");
    keys("1\rC:\\X\rP\rN\rA.EXE\rnnn\r");
    stage([&] { EXPECT_TRUE(line("placoset.CFG could not be written: Disk full")); }, "\r");
    // The fault must be armed before the run, which makes its only write after the confirmation.
    // The old contents checked below must survive that failure.
    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskFull);
    RunResult r = run("SETUP");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.report.find("Disk full"), std::string::npos) << r.report;
    EXPECT_EQ(readFile("c/SETUP/placoset.cfg"), "old contents");
}

TEST_F(EditorTest, TheWrittenFileIsReadBackByTheInstallation) {
    keys("3abc\rc:\\demo\rDemo\rn\rA.EXE\rB.EXE\rC.EXE\rnnn\r");
    // This run only writes the configuration. The files it names are made afterwards, since the
    // editor does not ask for them to exist.
    RunResult r = run("SETUP");
    EXPECT_EQ(r.status, 0) << r.report;
    for (const char* name : {"A.EXE", "B.EXE", "C.EXE"}) {
        writeFile(std::string("c/SETUP/") + name, name);
    }
    // For the welcome, the default destination and the completion message.
    keys("y\r\r");
    r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    // C.EXE is third in the list, so its arrival shows that the stored "3abc" was read as 3. The
    // directory typed as c:\demo has become C:\DEMO on the way.
    EXPECT_EQ(readFile("c/DEMO/C.EXE"), "C.EXE");
}

}  // namespace
}  // namespace placo::test
