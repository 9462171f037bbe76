// The welcome screens on page 1, with the installer screen built behind them on page 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/maker.h"
#include "tests/installer/placo_fixture.h"

namespace placo::test {
namespace {

// Runs the installer against the test console and checks what stands on its text pages while it
// waits for a key. A test writes an installation in mode N or E, stages a callback with the keys
// that follow it, and then calls run(). The expectations sit inside the callback because the
// screen has to be examined during the run, before the next key changes it. What can only be
// judged afterwards, such as the exit status and the absence of the destination directory, is
// checked once run() returns.
class WelcomeTest : public PlacoTest {
  protected:
    void expectFrameAndTitle() {
        // Both loops pass through the corners, so a gap there fails twice. Colours are compared
        // along the top row alone; the bottom row and the sides are checked for their character
        // only.
        for (int col = 1; col <= 80; ++col) {
            EXPECT_EQ(con_.cell(1, 1, col).ch, 178) << col;
            EXPECT_EQ(con_.cell(1, 25, col).ch, 178) << col;
            EXPECT_EQ(con_.cell(1, 1, col).fg, 4);
            EXPECT_EQ(con_.cell(1, 1, col).bg, 7);
        }
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(con_.cell(1, row, 1).ch, 178) << row;
            EXPECT_EQ(con_.cell(1, row, 80).ch, 178) << row;
        }
        EXPECT_TRUE(shows(1, 2, 28, kMakerNotice, 0, 7));
        EXPECT_TRUE(shows(1, 3, 35, "PLACO", 0, 7));
        // "One Moment..." is blotted out with grey blocks.
        EXPECT_TRUE(shows(1, 22, 35, std::string(15, '\xdb'), 7, 7));
        // Behind it, page 0 holds the installer screen.
        EXPECT_EQ(con_.visualPage(), 1);
        EXPECT_TRUE(shows(0, 5, 33, "[ Installation ]", 14, 5));
        EXPECT_TRUE(shows(0, 3, 35, "Demo Program", 15, 1));
    }
};

// In mode N the text promises to create the directory, so answering "n" must end with status 0 and
// leave c/PROG uncreated on the host.
TEST_F(WelcomeTest, NewDirectory) {
    writeInstallation("N", {"A.EXE"});
    stage(
        [&] {
            expectFrameAndTitle();
            const char* lines[] = {
                "This installation program will copy the  necessary files",
                "to the new destination drive/directory  you specify.  It",
                "will create the specified directory for you.  If  any of",
                "the program files are missing,  you  will  get  an error",
                "message and the installation will  be  terminated.  Also",
                "if the directory  already  exists,  you  will be advised,",
                "and may choose a new drive/directory. Be sure to specify",
                "a valid drive AND directory name if not using the default.",
            };
            // The eight lines fill rows 8 to 15, all starting in column 13.
            for (int i = 0; i < 8; ++i) {
                EXPECT_TRUE(shows(1, 8 + i, 13, lines[i], 4, 7));
            }
            EXPECT_TRUE(shows(1, 20, 5, "Continue installation...(Y/n)?:", 4, 7));
        },
        "n");
    RunResult r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(con_.pending(), 0u);
    EXPECT_FALSE(hostExists("c/PROG"));
}

// Mode E has its own wording and shows the origin directory too. The refusal is given here as a
// capital "N", where the test above uses a small one.
TEST_F(WelcomeTest, ExistingDirectory) {
    writeInstallation("E", {"A.EXE"});
    stage(
        [&] {
            expectFrameAndTitle();
            const char* lines[] = {
                "This installation program will copy the  necessary files",
                "to the existing destination drive/directory you specify.",
                "If the directory does not exist on the  specified drive,",
                "you will get an error message,  and may enter  corrected",
                "information.  If any of the program files  are  missing,",
                "you will get an error message, and the installation will",
                "be terminated.",
            };
            // Seven lines fill rows 8 to 14, which leaves row 15 free for the blank check below.
            for (int i = 0; i < 7; ++i) {
                EXPECT_TRUE(shows(1, 8 + i, 13, lines[i], 4, 7));
            }
            // The "Please wait" line and its stars are gone; row 15 is blank from column 16.
            EXPECT_EQ(con_.rowText(1, 15).substr(15, 47), std::string(47, ' '));
            EXPECT_TRUE(shows(1, 18, 23, "Origin Drive/Directory:  C:\\SETUP", 0, 7));
            EXPECT_TRUE(shows(1, 22, 5, "Continue..(Y/n):", 4, 7));
        },
        "N");
    RunResult r = run();
    EXPECT_EQ(r.status, 0);
}

TEST_F(WelcomeTest, ThePassingMessagesEachReachTheScreen) {
    // The messages that the next step overwrites are each presented on the shown page, in
    // the order they come, before the welcome waits for its key.
    for (const char* mode : {"N", "E"}) {
        SCOPED_TRACE(mode);
        writeInstallation(mode, {"A.EXE"});
        std::vector<std::string> seen;
        // Set by the stage callback once the welcome waits for its key; from then on the hook
        // records nothing more.
        bool waited = false;
        con_.onPresent = [&] {
            if (waited || con_.visualPage() != 1) {
                return;
            }
            // The text covers columns 19 to 59 of row 15. Comparing with the last entry folds
            // repeated presents of one message into a single entry, yet a message that came back
            // after the other would be added again and fail the test.
            if (shows(1, 15, 19, " Please wait, getting system information ", 14, 0, true) &&
                (seen.empty() || seen.back() != "system")) {
                seen.emplace_back("system");
            }
            // These 13 characters stand in columns 35 to 47, inside the 15 blocks that
            // expectFrameAndTitle() later finds from column 35.
            if (shows(1, 22, 35, "One Moment...", 14, 7, true) &&
                (seen.empty() || seen.back() != "moment")) {
                seen.emplace_back("moment");
            }
        };
        stage([&] { waited = true; }, "n");
        RunResult r = run();
        EXPECT_EQ(r.status, 0);
        // The hook holds references to seen and waited, which end with this pass of the loop, so
        // it must be removed before they do.
        con_.onPresent = nullptr;
        // mode is a plain character pointer; wrapping one side in std::string compares the text
        // and not the addresses.
        EXPECT_EQ(seen, (mode == std::string("E") ? std::vector<std::string>{"system", "moment"}
                                                  : std::vector<std::string>{"moment"}));
    }
}

TEST_F(WelcomeTest, AnyOtherKeyGoesOnToTheInstallerScreen) {
    for (int k : {int('y'), int(dos::key::Enter), int(' '), dos::key::F1}) {
        writeInstallation("N", {"A.EXE"});
        // This key is queued ahead of the stage, so it answers the welcome and the callback then
        // meets the installer screen on page 0.
        key(k);
        stage(
            [&] {
                EXPECT_EQ(con_.visualPage(), 0);
                EXPECT_EQ(con_.activePage(), 0);
                EXPECT_TRUE(shows(0, 8, 39, "C:\\PROG", 14, 5));
                EXPECT_EQ(con_.cursorRow(), 10);
                EXPECT_EQ(con_.cursorCol(), 39);
                EXPECT_TRUE(con_.cursorVisible());
                EXPECT_EQ(con_.cursorShape(), dos::CursorShape::Block);
            },
            {dos::key::Esc});
        // Esc leaves the installer screen with status 0, again before the directory is made.
        RunResult r = run();
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(hostExists("c/PROG"));
    }
}

}  // namespace
}  // namespace placo::test
