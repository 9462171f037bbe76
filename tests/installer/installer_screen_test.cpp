// The installer screen as drawn on page 0.
#include <gtest/gtest.h>

#include "installer/installer_screen.h"
#include "tests/installer/placo_fixture.h"

namespace placo::test {
namespace {

class InstallerScreenTest : public PlacoTest {
  protected:
    // The default directory is fixed at seven characters, and the columns expected in the Texts
    // test depend on that length.
    void draw(std::string name) {
        InstallerConfig config;
        config.ProgramName = std::move(name);
        config.DefaultDirectory = "C:\\PROG";
        con_.setActivePage(0);
        DrawInstallerScreen(config);
    }
    // Every cell of a rectangle holds ch in fg on bg.
    ::testing::AssertionResult block(int top, int left, int bottom, int right, int ch, int fg,
                                     int bg) {
        // Rows and columns count from 1 and both bounds are included. The scan stops at the first
        // cell that differs and reports what it found there.
        for (int row = top; row <= bottom; ++row) {
            for (int col = left; col <= right; ++col) {
                dos::Cell c = con_.cell(0, row, col);
                if (c.ch != ch || c.fg != fg || c.bg != bg) {
                    return ::testing::AssertionFailure()
                           << "at " << row << "," << col << ": " << int(c.ch) << " " << int(c.fg)
                           << " on " << int(c.bg);
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// The character numbers are CP437: 186 and 205 are double lines, 201, 187, 200 and 188 their
// corners, 177 a shade and 219 a full block. The frame covers rows 5 to 18 and columns 12 to 70.
// Its shadow lies one row lower and reaches two columns further right. Edges are checked only
// where no text interrupts them: the bottom one skips columns 26 to 58, which hold the 33
// characters of the Tab hint.
TEST_F(InstallerScreenTest, DeskPanelAndEdges) {
    draw("Demo Program");
    EXPECT_TRUE(block(1, 1, 2, 80, 186, 7, 1));
    EXPECT_TRUE(block(3, 76, 24, 80, 222, 7, 1));
    EXPECT_TRUE(block(3, 1, 24, 5, 222, 7, 1));
    EXPECT_TRUE(block(4, 6, 4, 75, ' ', 7, 1));  // the cleared desk
    EXPECT_TRUE(block(19, 13, 19, 72, 177, 8, 0));
    EXPECT_TRUE(block(6, 71, 19, 72, 177, 8, 0));
    EXPECT_TRUE(block(6, 13, 7, 69, 219, 5, 15));  // the panel inside
    EXPECT_TRUE(block(5, 13, 5, 32, 205, 15, 5));
    EXPECT_TRUE(block(6, 12, 17, 12, 186, 15, 5));
    EXPECT_TRUE(block(18, 13, 18, 25, 205, 7, 5));
    EXPECT_TRUE(block(18, 59, 18, 69, 205, 7, 5));
    EXPECT_TRUE(block(6, 70, 17, 70, 186, 7, 5));
    EXPECT_TRUE(block(5, 12, 5, 12, 201, 15, 5));
    EXPECT_TRUE(block(5, 70, 5, 70, 187, 15, 5));
    EXPECT_TRUE(block(18, 12, 18, 12, 200, 15, 5));
    EXPECT_TRUE(block(18, 70, 18, 70, 188, 7, 5));
    EXPECT_TRUE(block(25, 1, 25, 29, 219, 7, 5));
    EXPECT_TRUE(block(25, 50, 25, 80, 219, 7, 5));
}

// The label starts at column 15 and is 24 characters long, so the default directory starts at 39.
// Its seven characters end at 45, which is why the blank rest is checked from 46.
TEST_F(InstallerScreenTest, Texts) {
    draw("Demo Program");
    EXPECT_TRUE(shows(0, 25, 30, " Press [ESC] to Exit", 0, 7));
    EXPECT_TRUE(shows(0, 5, 33, "[ Installation ]", 14, 5));
    EXPECT_TRUE(shows(0, 13, 15, "Press Enter to install to default drive/directory, or", 11, 5));
    EXPECT_TRUE(shows(0, 14, 15, "           specify different drive/directory. ", 11, 5));
    EXPECT_TRUE(shows(0, 18, 26, "Press Tab key to clear your entry", 7, 5));
    EXPECT_TRUE(shows(0, 8, 15, "        Directory name: ", 15, 5));
    EXPECT_TRUE(shows(0, 8, 39, "C:\\PROG", 14, 5));
    EXPECT_TRUE(shows(0, 8, 46, std::string(23, ' '), 15, 5));
    EXPECT_TRUE(shows(0, 10, 35, "Or: ", 15, 5));
    EXPECT_TRUE(shows(0, 10, 40, std::string(25, ' '), 15, 5));
}

// The expected columns equal 41 minus half the length, with a half rounded to the even number.
// Three characters give 1.5, rounded to 2, so column 39; five give 2.5, also rounded to 2, so 39
// again; one gives 0.5, rounded to 0, so 41.
TEST_F(InstallerScreenTest, ProgramNameCentredHalvesToEven) {
    struct Case {
        std::string name;
        int col;
    };
    for (const Case& c : {Case{"Demo Program", 35}, Case{"ABC", 39}, Case{"ABCDE", 39},
                          Case{"X", 41}, Case{std::string(30, 'N'), 26}}) {
        // The screen is drawn again over the previous name. "ABCDE" filled columns 39 to 43, so
        // the blank expected at 40 before "X" also shows that the old name was cleared.
        draw(c.name);
        EXPECT_TRUE(shows(0, 3, c.col, c.name, 15, 1)) << c.name;
        EXPECT_EQ(con_.cell(0, 3, c.col - 1).ch, ' ') << c.name;
    }
}

}  // namespace
}  // namespace placo::test
