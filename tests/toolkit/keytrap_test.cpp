// A picture box that only receives keys, a frame's caption, and hidden or disabled controls
// that Tab passes over.
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Enter;
using dos::key::Esc;
using dos::key::Tab;

// Tests keyboard focus and clipping on a small calculator form. KeyTrap lies below the visible
// client area yet holds the focus and receives the keys; its handler records each one and passes
// '1' on to the One button, whose handler adds to the readout and returns the focus. The other
// controls are each set up for one rule: Hidden, Off and NoStop for the tab order, Keys for the
// frame caption, Wide for drawing past the form's edge.
class CalcForm : public tk::Form {
  public:
    CalcForm() : Form("CalcForm", "Calc", {2, 10, 10, 30}) {
        // Setting the button's value raises its Click, so a typed '1' goes through the same
        // handler as a mouse click: the key is recorded first, then the readout grows by "1".
        KeyTrap.KeyPress = [this](int& k) {
            keys.push_back(k);
            if (k == '1') {
                One.SetValue(true);
            }
        };
        // A mouse click moves the focus to the button; without handing it back, the next keys
        // would no longer reach KeyTrap.
        One.Click = [this] {
            readout += "1";
            KeyTrap.SetFocus();
        };
    }
    tk::PictureBox KeyTrap{
        *this, "KeyTrap", {.top = 12, .left = 2, .height = 2, .width = 20, .tabIndex = 0}};
    tk::Frame Keys{
        *this, "Keys", {.top = 0, .left = 0, .height = 6, .width = 26, .caption = "Keys"}};
    // The buttons belong to the form, not to the frame drawn around them, so their positions count
    // from the form's client area.
    tk::CommandButton One{
        *this,
        "One",
        {.top = 1, .left = 1, .height = 3, .width = 5, .caption = "1", .tabIndex = 1}};
    tk::CommandButton Hidden{*this,
                             "Hidden",
                             {.top = 1,
                              .left = 7,
                              .height = 3,
                              .width = 5,
                              .caption = "2",
                              .tabIndex = 2,
                              .visible = false}};
    tk::CommandButton Off{*this,
                          "Off",
                          {.top = 1,
                           .left = 13,
                           .height = 3,
                           .width = 5,
                           .caption = "3",
                           .tabIndex = 3,
                           .enabled = false}};
    tk::CommandButton NoStop{*this,
                             "NoStop",
                             {.top = 1,
                              .left = 19,
                              .height = 3,
                              .width = 5,
                              .caption = "4",
                              .tabIndex = 4,
                              .tabStop = false}};
    // Too large on purpose: 90 letters fill 3 rows of 30, but from client row 7 and column 20 only
    // 1 row and 8 columns fit in the client area of 8 rows by 28 columns.
    tk::Label Wide{*this,
                   "Wide",
                   {.top = 7,
                    .left = 20,
                    .height = 3,
                    .width = 30,
                    .caption = std::string(90, 'W'),
                    .backColor = 4}};
    std::vector<int> keys;
    std::string readout;
};

TEST(KeyTrapTest, PictureBoxOutsideTheVisiblePartGetsEveryKey) {
    korvtest::Harness h;
    h.show<CalcForm>();
    CalcForm& f = tk::form<CalcForm>();
    EXPECT_TRUE(f.KeyTrap.HasFocus());  // first in the tab order, though clipped away
    h.type("1+");
    h.press({Enter, Esc, dos::key::Backspace});
    EXPECT_EQ(f.keys, (std::vector<int>{'1', '+', Enter, Esc, dos::key::Backspace}));
    EXPECT_EQ(f.readout, "1");
    EXPECT_TRUE(f.KeyTrap.HasFocus());
    // Client row 0 is screen row 4 and client column 0 is screen column 12, so the button covers
    // rows 5-7 and columns 13-17.
    h.click(5, 14);  // the 1 button by mouse: its handler gives the focus back
    EXPECT_EQ(f.readout, "11");
    EXPECT_TRUE(f.KeyTrap.HasFocus());
}

TEST(KeyTrapTest, TabSkipsHiddenDisabledAndNonStopControls) {
    korvtest::Harness h;
    h.show<CalcForm>();
    CalcForm& f = tk::form<CalcForm>();
    h.press(Tab);
    EXPECT_TRUE(f.One.HasFocus());
    // Tab indexes 2, 3 and 4 are hidden, disabled and not a tab stop, so the search goes past all
    // three and wraps to index 0.
    h.press(Tab);
    EXPECT_TRUE(f.KeyTrap.HasFocus());     // round again
    h.run([&f] { f.NoStop.SetFocus(); });  // still reachable by the program
    EXPECT_TRUE(f.NoStop.HasFocus());
    h.run([&f] { f.Off.SetFocus(); });  // disabled: stays
    EXPECT_TRUE(f.NoStop.HasFocus());
}

TEST(KeyTrapTest, FrameShowsItsCaptionInItsTopEdge) {
    korvtest::Harness h;
    h.show<CalcForm>();
    // Text index 11 is screen column 12, the first client column. The eight characters are an edge
    // character, a space, the four letters, a space and the edge going on.
    EXPECT_EQ(h.row(4).substr(11, 8), "\xDA Keys \xC4");
}

TEST(KeyTrapTest, ControlsDrawOnlyInsideTheirForm) {
    korvtest::Harness h;
    h.show<CalcForm>();
    // The form covers screen rows 3-12 and columns 11-40 (text indexes 10-39); its client area
    // rows 4-11, columns 12-39. The wide label starts at client row 7, column 20 (index 31).
    EXPECT_EQ(h.row(11).substr(31, 8), std::string(8, 'W'));
    // The cast is needed because plain char may be signed, and then a value such as 186 would
    // compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(h.row(11)[39]), 186);  // the right border stays
    EXPECT_EQ(static_cast<unsigned char>(h.row(11)[40]), tk::screen().desktopFillChar);
    EXPECT_EQ(static_cast<unsigned char>(h.row(12)[35]), 205);  // the bottom border stays
    EXPECT_EQ(static_cast<unsigned char>(h.row(13)[35]), tk::screen().desktopFillChar);
}

}  // namespace
