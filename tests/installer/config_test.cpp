// Reading placoset.cfg, and the run's answer to a missing, empty or short file.
#include <gtest/gtest.h>

#include <climits>

#include "installer/config.h"
#include "tests/installer/placo_fixture.h"

namespace placo::test {
namespace {

// The count is the number at the start of the line, after leading blanks, and whatever follows it
// is dropped. With no number there the result is 0. Halves go to the even neighbour, so 2.5 gives
// 2 and 3.5 gives 4. A negative number passes through as it is, so a caller that needs a range
// must check it itself.
TEST(ReadCount, NumberPrefixRoundedHalfToEven) {
    struct Case {
        const char* line;
        int count;
    };
    for (Case c :
         {Case{"3", 3}, Case{"3abc", 3}, Case{"  7", 7}, Case{"", 0}, Case{"abc", 0}, Case{"0", 0},
          Case{"2.5", 2}, Case{"3.5", 4}, Case{"-1", -1}, Case{"1E1", 10}, Case{"99", 99}}) {
        EXPECT_EQ(ReadCount(c.line), c.count) << "\"" << c.line << "\"";
    }
}

TEST(ParseInstallerConfig, PositionalLines) {
    // Seven fixed lines come before the names. The directory and the file names come back in upper
    // case, while the program name keeps its own.
    InstallerConfig c = ParseInstallerConfig(
        "3abc\r\nY\r\nDemo Program\r\nc:\\prog\r\nN\r\nY\r\nE\r\nsetup.exe\r\nReadMe\r\n"
        "demo.dat\r\n");
    EXPECT_EQ(c.FileCount, 3);
    EXPECT_EQ(c.InstallRuntime, "Y");
    EXPECT_EQ(c.ProgramName, "Demo Program");
    EXPECT_EQ(c.DefaultDirectory, "C:\\PROG");
    EXPECT_EQ(c.AllowSubdirectory, "N");
    EXPECT_EQ(c.AddToPath, "Y");
    EXPECT_EQ(c.TargetMode, "E");
    EXPECT_EQ(c.FileNames, (std::vector<std::string>{"SETUP.EXE", "README", "DEMO.DAT"}));
}

// The count and the list of names are independent: a count of 2 neither cuts the 60 names short
// nor is raised to match them. How many of them are installed is settled later, in the copy stage.
TEST(ParseInstallerConfig, MoreNamesThanTheCountAndNoFixedLimit) {
    std::string text = "2\r\nN\r\nP\r\nC:\\P\r\nN\r\nN\r\nN\r\n";
    for (int i = 0; i < 60; ++i) {
        text += "F" + std::to_string(i) + "\r\n";
    }
    InstallerConfig c = ParseInstallerConfig(text);
    EXPECT_EQ(c.FileCount, 2);
    EXPECT_EQ(c.FileNames.size(), 60u);
    EXPECT_EQ(c.FileNames.back(), "F59");
}

TEST(ParseInstallerConfig, ShortFileIsReported) {
    // The second text has six lines, one short of the seven fixed ones. The third breaks off
    // inside line two, without a line end.
    for (const char* text : {"", "3\r\nN\r\nP\r\nC:\\P\r\nN\r\nN\r\n", "3\r\nN"}) {
        try {
            ParseInstallerConfig(text);
            // Reached only if the parser returns normally. The checks sit in the handler, so
            // without this line a text that was accepted would pass unnoticed.
            ADD_FAILURE() << "no report for \"" << text << "\"";
        } catch (const EndProgram& e) {
            EXPECT_EQ(e.status(), 1);
            EXPECT_NE(e.report().find("placoset.cfg is too short"), std::string::npos)
                << e.report();
        }
    }
}

// Found by fuzzing: a count too large for a number escaped as a bare overflow.
TEST(ParseInstallerConfig, ACountBeyondTheRangeOfNumbersIsReported) {
    // The first count is beyond the range of a double. In the second the exponent's own digits do
    // not fit a 32-bit integer. Both must end in the same report.
    for (const char* count : {"1E999", "10E12222222222222"}) {
        try {
            ParseInstallerConfig(std::string(count) + "\r\nN\r\nP\r\nC:\\P\r\nN\r\nN\r\nN\r\n");
            ADD_FAILURE() << "no report for " << count;
        } catch (const EndProgram& e) {
            EXPECT_EQ(e.status(), 1);
            EXPECT_EQ(e.report(), "placoset.cfg: the file count on line 1 is too large a number");
        }
    }
    // A large count that is still a number is kept, at the largest count there is.
    EXPECT_EQ(ReadCount("1E300"), INT_MAX);
}

class ConfigRunTest : public PlacoTest {};

TEST_F(ConfigRunTest, MissingOrEmptyFileStopsWithTheBlinkingMessage) {
    // The missing file has to be the first pass, because the file written for the second stays on
    // the fixture's disk.
    for (bool empty : {false, true}) {
        if (empty) {
            writeFile("c/SETUP/PLACOSET.CFG", "");
        }
        // Queued before the run and taken by the wait behind "Press Any Key". The later check that
        // no key is pending shows that the run did wait.
        key('x');
        RunResult r = run();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(con_.visualPage(), 1);
        EXPECT_TRUE(shows(1, 15, 17, "PLACOSET.CFG file missing, cannot proceed", 4, 7, true));
        EXPECT_TRUE(shows(1, 20, 30, "Press Any Key", 0, 7));
        EXPECT_EQ(con_.pending(), 0u);
        // The test itself makes no file.
        EXPECT_EQ(hostExists("c/SETUP/placoset.cfg"), false);
        // The first pass must leave no file behind, and the second must not delete the empty one.
        EXPECT_EQ(hostExists("c/SETUP/PLACOSET.CFG"), empty);
    }
}

TEST_F(ConfigRunTest, ShortFileEndsTheRunWithAReport) {
    // Three of the seven fixed lines. The report also tells how many lines were found.
    writeConfig({"1", "N", "Demo"});
    RunResult r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.report.find("too short"), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("3 lines"), std::string::npos) << r.report;
}

TEST_F(ConfigRunTest, UnknownModeShowsNoWelcomeAndChecksNoDirectory) {
    // The mode X is neither N nor E, so the directory is neither checked nor created. The copy
    // works only because the test makes D:\TARGET beforehand.
    writeConfig({"1", "N", "Demo", "D:\\TARGET", "N", "N", "X", "A.EXE"});
    writeFile("c/SETUP/A.EXE", "abc");
    writeFile("d/TARGET/.keep", "");  // the destination, there already
    keys("\r");                       // the default destination
    keys("\r");                       // the completion message
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    EXPECT_EQ(readFile("d/TARGET/A.EXE"), "abc");
    // The first key went straight to the destination prompt: no welcome waited for one.
    EXPECT_EQ(con_.pending(), 0u);
}

TEST_F(ConfigRunTest, UnknownModeToAMissingDirectoryFailsTheCopyAndReturnsToThePrompt) {
    writeConfig({"1", "N", "Demo", "D:\\MISSING", "N", "N", "X", "A.EXE"});
    writeFile("c/SETUP/A.EXE", "abc");
    keys("\r");  // the default destination: the copy fails
    // A stage runs its checks at the next wait for a key and then supplies the keys given after
    // them. Here Enter closes the box on page 1.
    stage([&] { EXPECT_TRUE(shows(1, 8, 33, " Invalid path ", 15, 4)); }, "\r");
    // Back on page 0 the prompt offers the configured default again, and Esc leaves with status 0.
    stage([&] { EXPECT_TRUE(shows(0, 8, 39, "D:\\MISSING", 14, 5)); }, {dos::key::Esc});
    RunResult r = run();
    EXPECT_EQ(r.status, 0) << r.report;
    // With an unknown mode no step makes the directory, so the copy is the first to find it
    // missing.
    EXPECT_FALSE(hostExists("d/MISSING"));
    // Fatal on purpose, since the next two lines index the list.
    ASSERT_GE(con_.tones().size(), 2u);
    EXPECT_EQ(con_.tones()[0].hz, 100);
    EXPECT_EQ(con_.tones()[1].hz, 150);
}

}  // namespace
}  // namespace placo::test
