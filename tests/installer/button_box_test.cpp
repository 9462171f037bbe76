// The message box: placement, frame, shadow, buttons, answers, and the screen given back.
#include <gtest/gtest.h>

#include <vector>

#include "dos/console.h"
#include "installer/button_box.h"
#include "tests/installer/placo_fixture.h"

namespace placo::test {
namespace {

// Drives ShowButtonBox on a virtual console, with the keys scripted in advance, and checks what
// was drawn, what was answered and what was left behind. The box waits inside the call, so
// answer() hooks the console's idle callback to photograph page 1 into a second console and only
// then feed the keys. Tests therefore inspect seen_ for the box as it stood, and con_ for the
// state after it closed. SetUp must have filled page 0 first, because several checks compare
// against that pattern.
class ButtonBoxTest : public PlacoTest {
  protected:
    void SetUp() override {
        PlacoTest::SetUp();
        con_.setActivePage(0);
        con_.setVisualPage(0);
        // Something to be covered and given back: a pattern on page 0.
        for (int row = 1; row <= 25; ++row) {
            // Rows 1 to 25 give the letters b to z, so every row differs from the others and a row
            // restored in the wrong place shows up. Within a row all cells are alike. The letters
            // are lower case, which keeps them apart from the X used in the centring test.
            std::string line(80, static_cast<char>('a' + row % 26));
            con_.write(row, 1, line, row % 16, (row + 3) % 8);
        }
    }

    // Shows a box and answers it with keys; the box as it stood while waiting is kept on
    // page 1 of `seen`.
    char answer(const BoxLines& lines, int top, int bottom, ButtonKind kind, BoxShadow shadow,
                std::vector<int> script) {
        // Has to be set before ShowButtonBox is called, since that call returns only once a key
        // has answered it.
        con_.onIdle = [this, script] {
            seen_.setActivePage(1);
            for (int row = 1; row <= 25; ++row) {
                for (int col = 1; col <= 80; ++col) {
                    seen_.put(row, col, con_.cell(1, row, col));
                }
            }
            // Recorded before any key is pushed, so it tells which page the user sees while the
            // box is open.
            shownWhileWaiting_ = con_.visualPage();
            for (int k : script) {
                con_.pushKey(k);
            }
            // One shot, so the script is not pushed again on a later idle call. It stands last
            // because the assignment may destroy the closure that holds script.
            con_.onIdle = nullptr;
        };
        return ShowButtonBox(lines, top, bottom, 15, 4, 0, kind, shadow);
    }

    dos::VirtualConsole seen_{2};
    // Stays -1 if the idle hook never ran, which no real page number matches.
    int shownWhileWaiting_ = -1;
};

TEST_F(ButtonBoxTest, LinesAreCentredHalvesToEven) {
    struct Case {
        std::size_t length;
        int col;
    };
    // The start column is 40 minus half the length, with a half rounded to the even number. Length
    // 33 gives 16.5, so 16 and column 24; length 31 gives 15.5, so also 16 and column 24. Length 1
    // gives 0 and column 40, while 3 and 5 both give 2 and column 38.
    for (Case c : {Case{33, 24}, Case{31, 24}, Case{32, 24}, Case{1, 40}, Case{3, 38}, Case{5, 38},
                   Case{40, 20}}) {
        BoxLines lines{};
        lines[0] = std::string(c.length, 'X');
        answer(lines, 8, 11, ButtonKind::Ok, BoxShadow::Drawn, {dos::key::Enter});
        EXPECT_TRUE(showsOn(seen_, 1, 8, c.col, lines[0], 15, 4)) << "length " << c.length;
        // The cells just before and just after the text must not be X, which pins both ends of the
        // line and not merely its presence.
        EXPECT_NE(seen_.cell(1, 8, c.col - 1).ch, 'X') << "length " << c.length;
        EXPECT_EQ(seen_.cell(1, 8, c.col).ch, 'X') << "length " << c.length;
        EXPECT_EQ(seen_.cell(1, 8, c.col + static_cast<int>(c.length) - 1).ch, 'X');
        EXPECT_NE(seen_.cell(1, 8, c.col + static_cast<int>(c.length)).ch, 'X');
    }
}

TEST_F(ButtonBoxTest, FrameAndShadowOfAFourRowBox) {
    BoxLines lines{};
    lines[0] = "Line one";
    lines[1] = "Line two";
    answer(lines, 8, 11, ButtonKind::Ok, BoxShadow::Drawn, {dos::key::Enter});
    EXPECT_EQ(shownWhileWaiting_, 1);
    // Frame on rows 7 and 12, sides at columns 20 and 60.
    EXPECT_EQ(seen_.cell(1, 7, 20).ch, 218);
    EXPECT_EQ(seen_.cell(1, 7, 60).ch, 191);
    EXPECT_EQ(seen_.cell(1, 12, 20).ch, 192);
    EXPECT_EQ(seen_.cell(1, 12, 60).ch, 217);
    for (int col = 21; col <= 59; ++col) {
        EXPECT_EQ(seen_.cell(1, 7, col).ch, 196) << col;
    }
    for (int row = 8; row <= 11; ++row) {
        EXPECT_EQ(seen_.cell(1, row, 20).ch, 179) << row;
        EXPECT_EQ(seen_.cell(1, row, 60).ch, 179) << row;
        EXPECT_EQ(seen_.cell(1, row, 30).bg, 4) << row;
    }
    // Shadow: columns 61 and 62 of rows 8 to 13, row 13 from column 22 to 61.
    for (int row = 6; row <= 14; ++row) {
        // The loops run one row or column past the shadow on each side, so a shadow that is too
        // large fails as well as one that is too small.
        for (int col : {61, 62}) {
            bool inShadow = row >= 8 && row <= 13;
            dos::Cell cell = seen_.cell(1, row, col);
            EXPECT_EQ(cell.ch == 219 && cell.fg == 0, inShadow) << row << "," << col;
        }
    }
    for (int col = 19; col <= 63; ++col) {
        // The corner cells at columns 61 and 62 belong to the side shadow too, so the bottom row
        // counts as shadow up to 62.
        bool inShadow = col >= 22 && col <= 62;
        dos::Cell cell = seen_.cell(1, 13, col);
        EXPECT_EQ(cell.ch == 219 && cell.fg == 0, inShadow) << col;
    }
    // Column 21 of row 13 and column 63 keep page 0's pattern.
    EXPECT_EQ(seen_.cell(1, 13, 21), con_.cell(0, 13, 21));
    EXPECT_EQ(seen_.cell(1, 10, 63), con_.cell(0, 10, 63));
    // Lines 3 to 10 empty: rows 10 and 11 inside the box are blank apart from the button.
    EXPECT_EQ(seen_.rowText(1, 10).substr(20, 39), std::string(39, ' '));
}

TEST_F(ButtonBoxTest, NoShadowWhenSwitchedOff) {
    BoxLines lines{};
    answer(lines, 8, 11, ButtonKind::Ok, BoxShadow::None, {dos::key::Enter});
    // Both cells lie inside the shadow area of the same box when it is drawn with
    // BoxShadow::Drawn.
    EXPECT_EQ(seen_.cell(1, 9, 61), con_.cell(0, 9, 61));
    EXPECT_EQ(seen_.cell(1, 13, 30), con_.cell(0, 13, 30));
}

TEST_F(ButtonBoxTest, RaisedButtonsStandOnTheBottomRowWithShadowOnTheFrame) {
    BoxLines lines{};
    answer(lines, 8, 15, ButtonKind::YesNo, BoxShadow::Drawn, {'y'});
    // "[Y]es" at column 30: 17, blank, caption, blank, 16 in 7 on 8; w = 9.
    std::string yes = "\x11 [Y]es \x10";
    EXPECT_TRUE(showsOn(seen_, 1, 15, 30, yes, 7, 8));
    // This caption is 8 cells wide and fills columns 43 to 50, which puts its lower shadow at
    // columns 44 to 51, one to the right of the face.
    EXPECT_TRUE(showsOn(seen_, 1, 15, 43, "\x11 [N]o \x10", 7, 8));
    // The right-hand shadow cell and the lower shadow on the frame row, in 8 on 4.
    EXPECT_EQ(seen_.cell(1, 15, 39).ch, 220);
    EXPECT_EQ(seen_.cell(1, 15, 39).fg, 8);
    for (int col = 31; col <= 39; ++col) {
        EXPECT_EQ(seen_.cell(1, 16, col).ch, 223) << col;
        EXPECT_EQ(seen_.cell(1, 16, col).fg, 8) << col;
        EXPECT_EQ(seen_.cell(1, 16, col).bg, 4) << col;
    }
    for (int col = 44; col <= 51; ++col) {
        EXPECT_EQ(seen_.cell(1, 16, col).ch, 223) << col;
    }
    // The frame stays where no button stands.
    EXPECT_EQ(seen_.cell(1, 16, 30).ch, 196);
    EXPECT_EQ(seen_.cell(1, 16, 40).ch, 196);
    EXPECT_EQ(seen_.cell(1, 16, 52).ch, 196);
}

TEST_F(ButtonBoxTest, SingleButtonCaption) {
    BoxLines lines{};
    answer(lines, 8, 11, ButtonKind::Ok, BoxShadow::Drawn, {'n'});
    EXPECT_TRUE(showsOn(seen_, 1, 11, 37, "\x11 OK? \x10", 7, 8));
    // The face is 7 cells wide from column 37, so the side shadow falls on column 44.
    EXPECT_EQ(seen_.cell(1, 11, 37 + 7).ch, 220);
}

TEST_F(ButtonBoxTest, Answers) {
    struct Case {
        ButtonKind kind;
        std::vector<int> keys;
        char expected;
        std::size_t left;  // keys still unread after the answer
    };
    // Keys that mean nothing to the box are skipped. In the long Yes and No script a count of 0
    // left proves that Alt+N was passed over, since accepting it would leave the final n unread.
    // An OK box answers Y even to n.
    const std::vector<Case> cases = {
        {ButtonKind::YesNo, {'y'}, 'Y', 0},
        {ButtonKind::YesNo, {'Y'}, 'Y', 0},
        {ButtonKind::YesNo, {'n'}, 'N', 0},
        {ButtonKind::YesNo, {'N'}, 'N', 0},
        {ButtonKind::YesNo, {dos::key::Enter}, 'Y', 0},
        {ButtonKind::YesNo,
         {'x', dos::key::Esc, ' ', dos::key::F1, dos::key::alt('N'), 'n'},
         'N',
         0},
        {ButtonKind::YesNo, {'n', 'y'}, 'N', 1},
        {ButtonKind::Ok, {'n'}, 'Y', 0},
        {ButtonKind::Ok, {'N'}, 'Y', 0},
        {ButtonKind::Ok, {dos::key::Enter}, 'Y', 0},
        {ButtonKind::Ok, {'q', dos::key::Esc, dos::key::Tab, 'y'}, 'Y', 0},
    };
    for (const Case& c : cases) {
        BoxLines lines{};
        lines[0] = "Question";
        EXPECT_EQ(answer(lines, 8, 11, c.kind, BoxShadow::Drawn, c.keys), c.expected)
            << (c.kind == ButtonKind::YesNo ? "Yes and No" : "OK") << ", first key "
            << c.keys.front();
        EXPECT_EQ(con_.pending(), c.left);
        // The console is shared by all cases, so a key left over, such as the y after n, could
        // otherwise reach the next box.
        while (con_.pending() > 0) {
            con_.waitKey();
        }
    }
}

TEST_F(ButtonBoxTest, ScreenIsGivenBackAndToneSounded) {
    std::vector<dos::Cell> before;
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            before.push_back(con_.cell(0, row, col));
        }
    }
    BoxLines lines{};
    lines[0] = "Please format name as in";
    lines[1] = "default name above.";
    answer(lines, 13, 16, ButtonKind::YesNo, BoxShadow::Drawn, {'y'});
    std::size_t i = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            // Cells are compared in the same row by row order in which they were saved, so i needs
            // no arithmetic.
            ASSERT_EQ(con_.cell(0, row, col), before[i++]) << row << "," << col;
        }
    }
    EXPECT_EQ(con_.visualPage(), 0);
    EXPECT_EQ(con_.activePage(), 0);
    ASSERT_FALSE(con_.tones().empty());
    EXPECT_EQ(con_.tones().front(), (dos::VirtualConsole::Tone{150, dos::kTickMs}));
}

TEST_F(ButtonBoxTest, PressedButtonMovesRightAndWipesItsShadow) {
    con_.setActivePage(0);
    for (int row = 1; row <= 3; ++row) {
        con_.write(row, 1, std::string(80, ' '), 7, 4);
    }
    // The raised face would cover columns 10 to 16; pressed, it covers 11 to 17. Column 10 and the
    // row below must then be solid blocks in surface colour 4.
    DrawButton(1, 10, "OK?", 4, 7, 14, 0, ButtonState::Pressed, PressPause::Skip);
    EXPECT_EQ(con_.cell(0, 1, 10).ch, 219);  // the surface where the face stood
    EXPECT_EQ(con_.cell(0, 1, 10).fg, 4);
    EXPECT_TRUE(shows(0, 1, 11, "\x11 OK? \x10", 14, 7));
    for (int col = 11; col <= 17; ++col) {
        EXPECT_EQ(con_.cell(0, 2, col).ch, 219);
        EXPECT_EQ(con_.cell(0, 2, col).fg, 4);
    }
}

}  // namespace
}  // namespace placo::test
