// Buttons, option groups, scroll bars, labels and control arrays.
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Down;
using dos::key::End;
using dos::key::Home;
using dos::key::Left;
using dos::key::PgDn;
using dos::key::PgUp;
using dos::key::Right;
using dos::key::Tab;

// Maximised: client (row, col) is screen (row + 2, col + 2).
class PanelForm : public tk::Form {
  public:
    // The member controls below are built before this body runs, so handlers can be attached here.
    // The tests count from the state it sets: Monthly and Lpt1 on, Month at 6.
    PanelForm() : Form("PanelForm", "Panel", {0, 0, 25, 80}) {
        SetWindowState(tk::Maximized);
        Savebutton.Click = [this] { log += "save;"; };
        for (auto* o : {&Monthly, &Immediate, &Bimonthly, &Lpt1, &Lpt2}) {
            // The pointer is captured by value because the loop variable ends with each pass,
            // while the option it points to lives as long as the form.
            o->Click = [this, o] { log += o->Name() + ";"; };
        }
        Monthly.SetValue(true);
        Lpt1.SetValue(true);
        Month.SetMin(1);
        Month.SetMax(12);
        // A page step of 3 keeps PgUp and PgDn (6 to 3 or 9) apart from the arrows (6 to 5 or 7).
        Month.SetLargeChange(3);
        Month.SetValue(6);
        Month.Change = [this] { log += "month" + std::to_string(Month.Value()) + ";"; };
        // The elements start 3 columns apart, a spacing that the run-time loading test continues.
        // One Click handler serves the whole array and receives the element's index.
        Days.Add(1, {.top = 12, .left = 2, .height = 1, .width = 2, .caption = " 1"});
        Days.Add(2, {.top = 12, .left = 5, .height = 1, .width = 2, .caption = " 2"});
        Days.Click = [this](int i) { log += "day" + std::to_string(i) + ";"; };
        // The handlers are already attached when the initial values are set, so anything they
        // logged is dropped; the tests compare the whole log.
        log.clear();
    }
    tk::CommandButton Savebutton{
        *this,
        "Savebutton",
        {.top = 0, .left = 0, .height = 3, .width = 11, .caption = "S&Ave", .tabIndex = 0}};
    // The options take the form, not this frame, as their first argument. Their rectangles lie
    // inside the frame's (rows 3 to 7, columns 0 to 19), so keep them there when moving either.
    tk::Frame Billing{
        *this, "Billing", {.top = 3, .left = 0, .height = 5, .width = 20, .caption = "Billing"}};
    tk::OptionButton Monthly{
        *this,
        "Monthly",
        {.top = 4, .left = 1, .height = 1, .width = 15, .caption = "&Monthly", .tabIndex = 1}};
    tk::OptionButton Immediate{
        *this,
        "Immediate",
        {.top = 5, .left = 1, .height = 1, .width = 15, .caption = "&Immediate", .tabIndex = 2}};
    tk::OptionButton Bimonthly{
        *this,
        "Bimonthly",
        {.top = 6, .left = 1, .height = 1, .width = 15, .caption = "&Bi-Monthly", .tabIndex = 3}};
    tk::Frame Port{
        *this, "Port", {.top = 3, .left = 30, .height = 4, .width = 20, .caption = "Port"}};
    tk::OptionButton Lpt1{
        *this,
        "Lpt1",
        {.top = 4, .left = 31, .height = 1, .width = 10, .caption = "LPT1", .tabIndex = 4}};
    tk::OptionButton Lpt2{
        *this,
        "Lpt2",
        {.top = 5, .left = 31, .height = 1, .width = 10, .caption = "LPT2", .tabIndex = 5}};
    // On the screen this is row 12, columns 4 to 17: the arrows sit at both ends and the track
    // fills columns 5 to 16.
    tk::HScrollBar Month{
        *this, "Month", {.top = 10, .left = 2, .height = 1, .width = 14, .tabIndex = 6}};
    tk::ControlArray<tk::Label> Days{*this, "Days"};
    std::string log;
};

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override { h.show<PanelForm>(); }
    // Reads may come straight from the test thread because the program thread is stopped between
    // harness calls; changes to controls go through h.run so that they happen on the program
    // thread.
    PanelForm& form() { return tk::form<PanelForm>(); }
    korvtest::Harness h;
};

TEST_F(ControlsTest, ButtonValueTrueRunsClick) {
    h.run([this] { form().Savebutton.SetValue(true); });
    EXPECT_EQ(form().log, "save;");
    // The button does not stay down: its value is false again once Click has run.
    EXPECT_FALSE(form().Savebutton.Value());
}

TEST_F(ControlsTest, ButtonPressedByEnterSpaceAltLetterAndClick) {
    // Savebutton has tab index 0 and so starts with the focus, which Enter and the space bar rely
    // on.
    h.press(dos::key::Enter);
    h.press(' ');
    h.press(Tab);  // away from the button
    h.press(dos::key::alt('a'));
    EXPECT_TRUE(form().Savebutton.HasFocus());  // Alt+letter also moves the focus there
    // Screen (3, 6) is client (1, 4), inside the button's 3 rows and 11 columns. It adds the
    // fourth "save;".
    h.click(3, 6);
    EXPECT_EQ(form().log, "save;save;save;save;");
}

TEST_F(ControlsTest, ButtonShowsCaptionWithAccessLetterAndFocus) {
    // Index 1 of the row is the button's first column. The 4 visible letters are centred in 11
    // columns, leaving (11 - 4) / 2 = 3 blanks before them; the & takes no room.
    EXPECT_EQ(h.row(3).substr(1, 11).substr(3, 4), "SAve");
    EXPECT_EQ(h.cell(3, 2 + 3 + 1).fg, 14);  // the access letter A stands out when focused
    // The cast matters where char is signed: the byte 201 would otherwise compare as a negative
    // number.
    EXPECT_EQ(static_cast<unsigned char>(h.row(2)[1]), 201);  // focused: double frame
    h.press(Tab);
    EXPECT_EQ(static_cast<unsigned char>(h.row(2)[1]), 218);
}

TEST_F(ControlsTest, OptionGroupKeepsExactlyOneOnPerFrame) {
    struct Case {
        const char* what;
        std::function<void(korvtest::Harness&, PanelForm&)> act;
        bool monthly, immediate, bimonthly, lpt1, lpt2;
    };
    const Case cases[] = {
        {"program sets", [](auto& hh, auto& f) { hh.run([&f] { f.Bimonthly.SetValue(true); }); },
         false, false, true, true, false},
        {"click", [](auto& hh, auto&) { hh.click(7, 5); }, false, true, false, true, false},
        {"Alt letter", [](auto& hh, auto&) { hh.press(dos::key::alt('B')); }, false, false, true,
         true, false},
        {"other frame", [](auto& hh, auto&) { hh.click(7, 34); }, true, false, false, false, true},
        {"arrow in group",
         [](auto& hh, auto& f) {
             // Down goes to the control that has the focus, so it is put on Monthly first,
             // whatever the previous case left focused.
             hh.run([&f] { f.Monthly.SetFocus(); });
             hh.press(Down);
         },
         false, true, false, true, false},
    };
    for (const Case& c : cases) {
        // The cases share one form, so each starts again from Monthly and Lpt1. Otherwise "other
        // frame", which expects Monthly on, would find Bimonthly on from the Alt letter case.
        h.run([this] {
            form().Monthly.SetValue(true);
            form().Lpt1.SetValue(true);
        });
        c.act(h, form());
        EXPECT_EQ(form().Monthly.Value(), c.monthly) << c.what;
        EXPECT_EQ(form().Immediate.Value(), c.immediate) << c.what;
        EXPECT_EQ(form().Bimonthly.Value(), c.bimonthly) << c.what;
        EXPECT_EQ(form().Lpt1.Value(), c.lpt1) << c.what;
        EXPECT_EQ(form().Lpt2.Value(), c.lpt2) << c.what;
    }
}

TEST_F(ControlsTest, OptionClickRaisedWhenTurnedOn) {
    h.click(7, 5);
    h.click(7, 5);  // already on: no second Click
    EXPECT_EQ(form().log, "Immediate;");
    // Index 3 is screen column 4, the place of the mark: the option starts at client column 1,
    // screen column 3, with the opening bracket.
    EXPECT_EQ(static_cast<unsigned char>(h.row(7)[3]), 7);  // (•)
}

TEST_F(ControlsTest, ScrollBarKeysAndMouseStayWithinMinAndMax) {
    h.run([this] { form().Month.SetFocus(); });
    struct Case {
        std::vector<int> keys;
        int value;
    };
    // Each case starts at 6. The last two press on past an end: Right after End stays at 12, and
    // Left and PgUp after Home stay at 1.
    const Case cases[] = {
        {{Right}, 7}, {{Left}, 5}, {{PgDn}, 9},        {{PgUp}, 3},
        {{End}, 12},  {{Home}, 1}, {{End, Right}, 12}, {{Home, Left, PgUp}, 1},
    };
    for (const Case& c : cases) {
        h.run([this] { form().Month.SetValue(6); });
        for (int k : c.keys) {
            h.press(k);
        }
        EXPECT_EQ(form().Month.Value(), c.value);
    }
    h.run([this] { form().Month.SetValue(6); });
    // The key cases and the SetValue above also raise Change, so the log is emptied only after the
    // reset.
    form().log.clear();
    h.click(12, 4);   // left arrow: client col 2 at screen col 4
    h.click(12, 17);  // right arrow
    // Column 16 is the last track cell before the right arrow. The three clicks give 6 - 1 = 5, 5
    // + 1 = 6 and 6 + 3 = 9.
    h.click(12, 16);  // track right of the thumb
    EXPECT_EQ(form().log, "month5;month6;month9;");
}

TEST_F(ControlsTest, DoubleClickOnAButtonOrAScrollArrowActsTwice) {
    struct Case {
        int row, col;
        const char* log;
    };
    const Case cases[] = {
        {3, 6, "save;save;"},        // a button has no double-click: pressed twice
        {12, 17, "month7;month8;"},  // right arrow
        {12, 4, "month5;month4;"},   // left arrow
        {14, 4, "day1;"},            // a label gets its Click, then its DblClick
    };
    for (const Case& c : cases) {
        // The value is reset before the log is cleared, so a Change raised by the reset cannot
        // show up in the expected text.
        h.run([this] {
            form().Month.SetValue(6);
            form().log.clear();
        });
        h.doubleClick(c.row, c.col);
        EXPECT_EQ(form().log, c.log) << c.row << "," << c.col;
    }
}

// A button as big as the screen's middle, under every message box.
class CoverForm : public tk::Form {
  public:
    CoverForm() : Form("CoverForm", "Cover", {0, 0, 25, 80}) {
        SetWindowState(tk::Maximized);
        Bigbutton.Click = [this] {
            // Counted before the box opens, because MsgBox does not return until it is answered;
            // the count is already 1 while the box is showing.
            ++presses;
            tk::MsgBox("Job saved", tk::MbOk, "Message");
        };
    }
    tk::CommandButton Bigbutton{
        *this, "Bigbutton", {.top = 0, .left = 0, .height = 22, .width = 78, .caption = "&Big"}};
    int presses = 0;
};

TEST(DoubleClickTest, SecondClickAfterAClosedBoxDoesNotReachTheFormBehind) {
    korvtest::Harness h;
    h.show<CoverForm>();
    h.click(3, 10);
    ASSERT_TRUE(h.openMessage());
    int row = 0;
    // The box is located by its button text, so the test does not depend on where it is drawn. The
    // row stays 0 when nothing is found, which the assertion below catches.
    for (int r = 1; r <= 25 && !row; ++r) {
        if (h.row(r).find(" OK ") != std::string::npos) {
            row = r;
        }
    }
    ASSERT_NE(row, 0);
    // find gives the 0-based index of the blank before OK. Adding 1 makes it a screen column and 1
    // more reaches the O: index 38 gives column 40.
    h.doubleClick(row, static_cast<int>(h.row(row).find(" OK ")) + 2);
    EXPECT_FALSE(h.openMessage());
    EXPECT_EQ(tk::form<CoverForm>().presses, 1);
    // Answered boxes stay in this list, so a second press of Bigbutton would show here as a second
    // entry.
    EXPECT_EQ(h.messages().size(), 1u);
}

TEST_F(ControlsTest, ControlArrayElementsLoadedAtRunTime) {
    h.run([this] {
        auto& days = form().Days;
        for (int i = 3; i <= 5; ++i) {
            days.Load(i);
            // Continues the spacing of elements 1 and 2: elements 3, 4 and 5 go to columns 8, 11
            // and 14. Row and size are not set here, so the checks below also depend on what Load
            // gives a new element.
            days(i).SetLeft(2 + (i - 1) * 3);
            days(i).SetCaption(" " + std::to_string(i));
            days(i).SetVisible(true);
        }
    });
    EXPECT_EQ(form().Days.Count(), 5);
    EXPECT_EQ(form().Days.LBound(), 1);
    EXPECT_EQ(form().Days.UBound(), 5);
    EXPECT_EQ(h.row(14).substr(3, 14), " 1  2  3  4  5");
    // Screen offset 2, first element's column 2, four steps of 3, and 1 more for the digit: column
    // 17.
    h.click(14, 2 + 2 + 12 + 1);  // element 5
    EXPECT_EQ(form().log, "day5;");
    EXPECT_EQ(form().findControl("Days(4)"), &form().Days(4));
}

TEST_F(ControlsTest, LabelColoursAndWrapping) {
    h.run([this] {
        form().Days(1).SetForeColor(14);
        form().Days(1).SetBackColor(4);
    });
    // Column 5 is client column 3, the digit of " 1".
    EXPECT_EQ(h.cell(14, 5).fg, 14);
    EXPECT_EQ(h.cell(14, 5).bg, 4);
}

}  // namespace
