// The PATH update after an installation: what the user is shown and what AUTOEXEC.BAT and
// AUTOEXEC.XXX hold afterwards.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "dos/faults.h"
#include "installer/path_update.h"
#include "tests/installer/placo_fixture.h"

namespace placo::test {
namespace {

// The PATH line agrees with the fixture's default DOS path, and the lines around it show whether
// an update keeps the rest of the file.
const std::string kAutoexec =
    "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\WINDOWS\r\nSET TEMP=C:\\TEMP\r\n";

// A test writes its AUTOEXEC.BAT, queues the installation keys with install(), adds stages for the
// screens it wants to see and then calls run(). Stages fire only when the queued keys have run
// out, so the number of keys install() pushes decides which screen the first stage sees.
class PathUpdateTest : public PlacoTest {
  protected:
    // An installation of A.EXE into destination (new directory) that asks for the PATH
    // update; the completion key is typed, then consent (when not 0) and the last key.
    void install(std::string_view destinationDir, int consent) {
        writeInstallation("N", {"A.EXE"}, "N", "Y", destinationDir);
        key('y');
        key('\r');  // the default destination
        key('\r');  // the completion message
        // With 0 the queue runs dry at the consent prompt itself, so the first stage can look at
        // the offer before answering it.
        if (consent != 0) {
            key(consent);
        }
    }
    // Clears what an earlier case left on either drive. A leftover AUTOEXEC.XXX would make the
    // next update end with "File already exists". Names that do not exist are no error for
    // remove_all().
    void reset() {
        for (const char* rel : {"c/PROG", "d/PROG", "c/AUTOEXEC.BAT", "c/AUTOEXEC.XXX",
                                "d/AUTOEXEC.BAT", "d/AUTOEXEC.XXX", "c/autoexec.bat"}) {
            std::filesystem::remove_all(host(rel));
        }
    }
};

// A semicolon is put between the parts only if the path does not already end in one, and one
// always closes the result. The added directory takes the drive letter of the path, not its own:
// D:\PROG added to C:\DOS becomes C:\PROG.
TEST(SuggestedPath, AddsTheDirectoryOnTheDriveOfThePath) {
    struct Case {
        const char* path;
        const char* destination;
        const char* suggested;
    };
    for (Case c : {Case{"C:\\DOS;C:\\WINDOWS", "C:\\PROG", "C:\\DOS;C:\\WINDOWS;C:\\PROG;"},
                   Case{"C:\\DOS;", "C:\\PROG", "C:\\DOS;C:\\PROG;"},
                   Case{"C:\\DOS", "D:\\PROG", "C:\\DOS;C:\\PROG;"},
                   Case{"D:\\TOOLS", "C:\\A\\B", "D:\\TOOLS;D:\\A\\B;"}}) {
        EXPECT_EQ(SuggestedPath(c.path, c.destination), c.suggested) << c.path;
    }
}

TEST_F(PathUpdateTest, AutoexecAfterConsent) {
    struct Case {
        const char* what;
        std::string dosPath;
        const char* destination;
        const char* drive;  // where AUTOEXEC.BAT lies
        std::string before;
        std::string after;
    };
    // Used before and after the PATH line, which makes a file of 81 lines.
    std::string longLines;
    for (int i = 1; i <= 40; ++i) {
        longLines += "REM line " + std::to_string(i) + "\r\n";
    }
    // A line is replaced when its first word, in any case, is PATH, also when "=" follows or
    // nothing does; indented lines and SET PATH stay. The new line is built from the DOS path and
    // not from the file's text, as "PATH X" shows. The longest case is exactly at the limit: 3 +
    // 54 characters plus the 9 of ";C:\PROG;" make 66.
    const std::vector<Case> cases = {
        {"the usual case", "C:\\DOS;C:\\WINDOWS", "C:\\PROG", "c", kAutoexec,
         "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\WINDOWS;C:\\PROG;\r\nSET TEMP=C:\\TEMP\r\n"},
        {"a path ending in ;", "C:\\DOS;", "C:\\PROG", "c", "PATH C:\\DOS;\r\n",
         "PATH C:\\DOS;C:\\PROG;\r\n"},
        {"the drive comes from the path", "C:\\DOS", "D:\\PROG", "c", "path c:\\dos\r\n",
         "PATH C:\\DOS;C:\\PROG;\r\n"},
        {"AUTOEXEC.BAT on the path's drive", "D:\\TOOLS", "C:\\PROG", "d", "PATH D:\\TOOLS\r\n",
         "PATH D:\\TOOLS;D:\\PROG;\r\n"},
        {"no PATH line", "C:\\DOS", "C:\\PROG", "c", "@ECHO OFF\r\nSET X=1\r\n",
         "@ECHO OFF\r\nSET X=1\r\n"},
        {"two PATH lines and PATH=", "C:\\DOS", "C:\\PROG", "c",
         "PATH C:\\DOS\r\n  PATH C:\\KEEP\r\nSET PATH=C:\\KEEP\r\nPATH=C:\\DOS\r\nPaTh\r\n",
         "PATH C:\\DOS;C:\\PROG;\r\n  PATH C:\\KEEP\r\nSET PATH=C:\\KEEP\r\n"
         "PATH C:\\DOS;C:\\PROG;\r\nPATH C:\\DOS;C:\\PROG;\r\n"},
        {"LF-only lines get CR LF", "C:\\DOS", "C:\\PROG", "c", "@ECHO OFF\nPATH C:\\DOS\n",
         "@ECHO OFF\r\nPATH C:\\DOS;C:\\PROG;\r\n"},
        {"more than 25 lines are all kept", "C:\\DOS", "C:\\PROG", "c",
         longLines + "PATH C:\\DOS\r\n" + longLines,
         longLines + "PATH C:\\DOS;C:\\PROG;\r\n" + longLines},
        {"66 characters", "C:\\" + std::string(54, 'A'), "C:\\PROG", "c", "PATH X\r\n",
         "PATH C:\\" + std::string(54, 'A') + ";C:\\PROG;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // The file system takes the DOS path when it is built, so setDosPath() has to come before
        // run().
        setDosPath(c.dosPath);
        std::string drive = c.drive;
        writeFile(drive + "/AUTOEXEC.BAT", c.before);
        install(c.destination, 'y');
        // The consent is already queued, so this look sees the final screen. The typed 'y' appears
        // as 'Y' in column 30, over the last blank of the prompt.
        stage(
            [&] {
                EXPECT_TRUE(shows(
                    0, 20, 1, "New path will not take effect until computer is rebooted.", 15, 0));
                EXPECT_TRUE(
                    shows(0, 21, 1, "Old AUTOEXEC.BAT file has been saved as AUTOEXEC.XXX", 15, 0));
                EXPECT_TRUE(shows(0, 23, 1, "Press any key...", 14, 0));
                EXPECT_TRUE(shows(0, 15, 30, "Y", 15, 0));
                EXPECT_TRUE(shows(0, 17, 1, "New path: ", 15, 0));
            },
            "\r");
        RunResult r = run();
        EXPECT_EQ(r.status, 0) << r.report;
        // The new file has its line ends normalised to CR LF, while AUTOEXEC.XXX must be the old
        // file byte for byte, LF-only lines included.
        EXPECT_EQ(readFile(drive + "/AUTOEXEC.BAT"), c.after);
        EXPECT_EQ(readFile(drive + "/AUTOEXEC.XXX"), c.before);
        EXPECT_EQ(con_.pending(), 0u);
    }
}

// No consent is queued, so the first look sees the open question and its stage answers it. In row
// 14 the present path takes 17 characters in colour 7, so the addition starts at column 18 in
// colour 14.
TEST_F(PathUpdateTest, TheScreensOfTheOffer) {
    writeFile("c/AUTOEXEC.BAT", kAutoexec);
    install("C:\\PROG", 0);
    stage(
        [&] {
            for (int col = 1; col <= 80; ++col) {
                EXPECT_EQ(con_.cell(0, 1, col).ch, 222);
                EXPECT_EQ(con_.cell(0, 1, col).fg, 4);
            }
            EXPECT_TRUE(
                shows(0, 2, 1, "In order for this program to be accessible from all", 7, 0));
            EXPECT_TRUE(shows(0, 3, 1, "drives/directories, the \\PROG directory SHOULD", 7, 0));
            EXPECT_TRUE(
                shows(0, 4, 1, "Be listed in your PATH statement. If you wish to add", 7, 0));
            EXPECT_TRUE(shows(0, 5, 1, "\\PROG to your PATH, then choose 'Y' below...", 7, 0));
            EXPECT_TRUE(shows(0, 10, 1, "Current Path: ", 7, 0));
            EXPECT_TRUE(shows(0, 11, 1, "C:\\DOS;C:\\WINDOWS", 7, 0));
            EXPECT_TRUE(shows(0, 13, 1, "Suggested New Path: ", 7, 0));
            EXPECT_TRUE(shows(0, 14, 1, "C:\\DOS;C:\\WINDOWS", 7, 0));
            EXPECT_TRUE(shows(0, 14, 18, ";C:\\PROG;", 14, 0));
            EXPECT_TRUE(shows(0, 15, 1, "Change path now or not (y/N): ", 15, 0));
        },
        "Y");
    // After the consent the colour of its prompt stays in force for the new path.
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 17, 1, "New path: ", 15, 0));
            EXPECT_TRUE(shows(0, 18, 1, "C:\\DOS;C:\\WINDOWS;C:\\PROG;", 15, 0));
        },
        "x");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
}

// The library pass has its own destination, C:\WINDOWS, and runs before the PATH offer. The offer
// must still name the program's directory and not the last one installed to.
TEST_F(PathUpdateTest, AfterTheWindowsLibraryPassTheProgramDirectoryIsAdded) {
    writeInstallation("N", {"A.EXE"}, "Y", "Y");
    writeFile("c/SETUP/VBRUN200.DLL", "library bytes");
    // writeFile() creates missing parent directories, so this also makes C:\WINDOWS exist before
    // the run.
    writeFile("c/WINDOWS/WIN.INI", "");
    writeFile("c/AUTOEXEC.BAT", kAutoexec);
    key('y');
    key('\r');  // the default destination, C:\PROG
    key('y');   // the library pass
    key('\r');  // its default destination, C:\WINDOWS
    key('\r');  // the completion message
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 3, 1, "drives/directories, the \\PROG directory SHOULD", 7, 0));
            EXPECT_TRUE(shows(0, 14, 18, ";C:\\PROG;", 14, 0));
        },
        "y");
    // Nothing to look at here: the stage only supplies the key that leaves the final screen.
    stage([] {}, "\r");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("c/WINDOWS/VBRUN200.DLL"), "library bytes");
    EXPECT_EQ(readFile("c/AUTOEXEC.BAT"),
              "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\WINDOWS;C:\\PROG;\r\nSET "
              "TEMP=C:\\TEMP\r\n");
    EXPECT_EQ(readFile("c/AUTOEXEC.XXX"), kAutoexec);
}

// Consent needs a 'y' or 'Y'. Enter, other letters and a function key without a character all
// count as refusal, and then not even the saved copy is made.
TEST_F(PathUpdateTest, AnyOtherKeyAtTheConsentChangesNothing) {
    for (int k : {int('n'), int('N'), int(dos::key::Enter), int('x'), dos::key::F1}) {
        SCOPED_TRACE(k);
        reset();
        writeFile("c/AUTOEXEC.BAT", kAutoexec);
        install("C:\\PROG", k);
        stage(
            [&] {
                EXPECT_TRUE(shows(0, 2, 1, "Path not changed, therefore...", 15, 0));
                EXPECT_TRUE(shows(
                    0, 3, 1, "We suggest installing program into one of the directories", 15, 0));
                EXPECT_TRUE(shows(0, 4, 1, "already in your PATH statement. ", 15, 0));
                EXPECT_TRUE(shows(0, 6, 1, "Press Any key...", 14, 0));
            },
            "\r");
        RunResult r = run();
        EXPECT_EQ(r.status, 0) << r.report;
        EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
        EXPECT_FALSE(hostExists("c/AUTOEXEC.XXX"));
    }
}

// The search is for "\PROG" anywhere in the path, without regard to drive or to where a directory
// name ends. So C:\PROGRAMS and D:\PROG count as present, while C:\prog does not.
TEST_F(PathUpdateTest, AlreadyPresentIsACaseSensitiveSubstringTest) {
    struct Case {
        const char* path;
        bool present;
    };
    for (Case c : {Case{"C:\\DOS;C:\\PROGRAMS", true}, Case{"C:\\PROG", true},
                   Case{"D:\\PROG;C:\\DOS", true}, Case{"C:\\prog;C:\\DOS", false}}) {
        SCOPED_TRACE(c.path);
        reset();
        setDosPath(c.path);
        writeFile("c/AUTOEXEC.BAT", kAutoexec);
        // One of the paths begins with drive D:, so both drives get a file to rule out a change on
        // either.
        writeFile("d/AUTOEXEC.BAT", kAutoexec);
        install("C:\\PROG", 0);
        stage(
            [&] {
                const std::string present =
                    "It appears that \\PROG is already present in your PATH";
                // Comparing the match with c.present covers both outcomes: the message must stand
                // there in the first three cases and must be absent in the last.
                EXPECT_EQ(text(0, 3, 1, present.size()) == present, c.present) << con_.pageText(0);
                if (c.present) {
                    EXPECT_TRUE(shows(0, 4, 1, "so no change is required.", 15, 0));
                    EXPECT_TRUE(shows(0, 6, 1, "Press Any key...", 14, 0));
                }
            },
            c.present ? "x" : "nx");  // a key to leave, or a refusal and a key to leave
        RunResult r = run();
        EXPECT_EQ(r.status, 0) << r.report;
        // An empty queue proves that the message takes one key and that the offer takes two, the
        // refusal and the key to leave.
        EXPECT_EQ(con_.pending(), 0u);
        EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
        EXPECT_FALSE(hostExists("c/AUTOEXEC.XXX"));
    }
}

// One character over the limit: 3 + 55 in the path plus the 9 of ";C:\PROG;" make 67. The refusal
// comes after the consent but before anything is saved, so no AUTOEXEC.XXX may appear.
TEST_F(PathUpdateTest, SixtySevenCharactersAreRefused) {
    setDosPath("C:\\" + std::string(55, 'A'));
    writeFile("c/AUTOEXEC.BAT", kAutoexec);
    install("C:\\PROG", 'y');
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 17, 1,
                              " You are only permitted 66 characters in your PATH, you would have",
                              14, 0));
            EXPECT_TRUE(
                shows(0, 18, 1, " 67 with this addition, change aborted. Place program in", 14, 0));
            EXPECT_TRUE(shows(0, 19, 1, " a directory which is already in your path.", 14, 0));
            EXPECT_TRUE(shows(0, 21, 1, "Press Any key...", 14, 0));
        },
        "\r");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
    EXPECT_FALSE(hostExists("c/AUTOEXEC.XXX"));
}

// An earlier saved copy is not overwritten. The run stops with status 1 before AUTOEXEC.BAT is
// touched, so no stage is needed for a last key.
TEST_F(PathUpdateTest, AutoexecXxxAlreadyPresentEndsWithAReport) {
    writeFile("c/AUTOEXEC.BAT", kAutoexec);
    writeFile("c/AUTOEXEC.XXX", "older");
    install("C:\\PROG", 'y');
    RunResult r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.report.find("File already exists"), std::string::npos) << r.report;
    EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
    EXPECT_EQ(readFile("c/AUTOEXEC.XXX"), "older");
}

// The directory "outside" lies under the temporary root but on no mapped drive, so a change in it
// would mean that the program had followed a link. The dangling link matters because a check that
// follows links would call the name free and a write would then create outside/new.
TEST_F(PathUpdateTest, LinksPlantedAtTheAutoexecNamesChangeNothing) {
    struct Case {
        const char* name;
        const char* link;    // planted under c/
        const char* target;  // what it names, outside the drives
    };
    // Anything at AUTOEXEC.XXX is an earlier saved copy: the run ends with its report.
    const Case cases[] = {
        {"saved copy linked to a FIFO", "AUTOEXEC.XXX", "outside/fifo"},
        {"saved copy linked to nothing", "AUTOEXEC.XXX", "outside/new"},
        {"saved copy linked to a directory", "AUTOEXEC.XXX", "outside"},
        // AUTOEXEC.BAT that is no regular file is an access error: its box, then the prompt.
        {"AUTOEXEC.BAT linked to a FIFO", "AUTOEXEC.BAT", "outside/fifo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        setDosPath("C:\\DOS");
        // The directory is made afresh for each case, since mkfifo() fails if the name is already
        // there.
        std::filesystem::remove_all(host("outside"));
        std::filesystem::create_directories(host("outside"));
        ASSERT_EQ(::mkfifo(host("outside/fifo").c_str(), 0600), 0);
        const bool bat = std::string_view(c.link) == "AUTOEXEC.BAT";
        if (!bat) {
            writeFile("c/AUTOEXEC.BAT", kAutoexec);
        }
        std::filesystem::create_symlink(host(c.target), host(std::string("c/") + c.link));
        install("C:\\PROG", 'y');
        // Only this case returns to the program after the error: Enter closes the box on page 1,
        // and Esc ends the run at the destination prompt with status 0. The other cases end by
        // themselves with status 1.
        if (bat) {
            stage(
                [&] {
                    EXPECT_NE(con_.rowText(1, 8).find("Directory already exists"),
                              std::string::npos);
                },
                "\r");
            stage([] {}, {dos::key::Esc});
        }
        RunResult r = run();
        if (bat) {
            EXPECT_EQ(r.status, 0) << r.report;
        } else {
            // AUTOEXEC.BAT is read only in this branch. In the other one it leads to a FIFO, and
            // opening that for reading would block with no writer.
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.report.find("File already exists"), std::string::npos) << r.report;
            EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
        }
        // The link must still be a link, so replacing it with a regular file would fail here as
        // well.
        EXPECT_TRUE(std::filesystem::is_symlink(host(std::string("c/") + c.link)));
        EXPECT_EQ(std::filesystem::status(host("outside/fifo")).type(),
                  std::filesystem::file_type::fifo);
        EXPECT_FALSE(hostExists("outside/new"));
        // remove() deletes the link itself and leaves its target alone.
        std::filesystem::remove(host(std::string("c/") + c.link));
    }
}

// The consent is given, but there is no file to save or change, so the run ends with status 1 and
// leaves no AUTOEXEC.XXX.
TEST_F(PathUpdateTest, MissingAutoexecEndsWithAReport) {
    install("C:\\PROG", 'y');
    RunResult r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.report.find("File not found"), std::string::npos) << r.report;
    EXPECT_FALSE(hostExists("c/AUTOEXEC.XXX"));
}

// With an empty path there is no drive letter to take and no consent is asked. The 'y' only leaves
// the screen, and the empty queue afterwards shows that it was the one key read.
TEST_F(PathUpdateTest, EmptyPathChangesNothing) {
    setDosPath("");
    writeFile("c/AUTOEXEC.BAT", kAutoexec);
    install("C:\\PROG", 0);
    stage(
        [&] {
            EXPECT_TRUE(shows(0, 10, 1, "Current Path: ", 7, 0));
            EXPECT_NE(con_.rowText(0, 11).find("PATH is empty"), std::string::npos);
            EXPECT_NE(con_.rowText(0, 12).find("nothing is changed"), std::string::npos);
        },
        "y");
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(con_.pending(), 0u);
    EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
    EXPECT_FALSE(hostExists("c/AUTOEXEC.XXX"));
}

// The path starts with a backslash and so names no drive on which to find AUTOEXEC.BAT. The error
// box on page 1 returns to the destination prompt, with the cursor at 39, the first column of the
// entry; Esc then ends the run normally.
TEST_F(PathUpdateTest, PathWithoutADriveShowsTheNoDiskBox) {
    setDosPath("\\DOS;\\WINDOWS");
    writeFile("c/AUTOEXEC.BAT", kAutoexec);
    install("C:\\PROG", 'y');
    stage(
        [&] {
            EXPECT_NE(con_.rowText(1, 8).find("The drive has no disk in it"), std::string::npos);
        },
        "\r");
    stage(
        [&] {
            // Back at the prompt, on the installer screen.
            EXPECT_TRUE(shows(0, 5, 33, "[ Installation ]", 14, 5));
            EXPECT_EQ(con_.cursorCol(), 39);
        },
        {dos::key::Esc});
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
}

TEST_F(PathUpdateTest, DiskFullWhileWritingKeepsTheOldFileAsXxx) {
    writeFile("c/AUTOEXEC.BAT", kAutoexec);
    install("C:\\PROG", 0);
    // The fault is armed from the look at the consent prompt. Armed before run(), it could hit a
    // write of the installation itself instead of the update.
    stage([&] { dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskFull); }, "y");
    stage(
        [&] { EXPECT_NE(con_.rowText(1, 8).find("Not enough space on Drive"), std::string::npos); },
        "\r");
    // A null look is allowed: the stage then only types its keys.
    stage(nullptr, {dos::key::Esc});
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("c/AUTOEXEC.XXX"), kAutoexec);
    // The machine still starts with the old file, and no temporary is left beside it.
    EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
    // Temporary files have names that start with a dot, so no such name may remain in the root of
    // the drive.
    for (const auto& e : std::filesystem::directory_iterator(host("c"))) {
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    }
}

// The old file is saved first and the new one written second. A fault in the copy therefore leaves
// no AUTOEXEC.XXX, while a fault in the write leaves a complete one. AUTOEXEC.BAT must hold the
// old text either way.
TEST_F(PathUpdateTest, AutoexecBatStandsWholeWhileTheOldOneIsSavedAndTheNewOneWritten) {
    // Stopped before the new file is in place (the old one saved, or not even that):
    // AUTOEXEC.BAT is the old file.
    for (dos::FileOp op : {dos::FileOp::Copy, dos::FileOp::Write}) {
        SCOPED_TRACE(op == dos::FileOp::Copy ? "saving" : "writing");
        reset();
        writeFile("c/AUTOEXEC.BAT", kAutoexec);
        install("C:\\PROG", 0);
        stage([&] { dos::failNext(op, dos::ErrorKind::DiskFull); }, "y");
        stage(nullptr, "\r");
        stage(nullptr, {dos::key::Esc});
        RunResult r = run();
        EXPECT_EQ(r.status, 0) << r.report;
        EXPECT_EQ(readFile("c/AUTOEXEC.BAT"), kAutoexec);
        // The saved copy exists only if the run got past the copying step.
        EXPECT_EQ(hostExists("c/AUTOEXEC.XXX"), op == dos::FileOp::Write);
    }
    // A temporary left by a run that was killed while writing goes with the next update.
    reset();
    writeFile("c/AUTOEXEC.BAT", kAutoexec);
    // This stands for the remains of a half-written update. The next successful one must remove
    // it, although the name carries another run's number.
    writeFile("c/.AUTOEXEC.BAT.99999999-1.tmp", "PATH C:\\HALF");
    install("C:\\PROG", 'y');
    key('\r');
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_FALSE(hostExists("c/.AUTOEXEC.BAT.99999999-1.tmp"));
    EXPECT_EQ(readFile("c/AUTOEXEC.XXX"), kAutoexec);
}

}  // namespace
}  // namespace placo::test
