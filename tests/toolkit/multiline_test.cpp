// Text boxes of several lines and labels that wrap.
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Down;
using dos::key::End;
using dos::key::Enter;
using dos::key::Home;
using dos::key::Up;

// Maximised: client (r, c) is screen row r + 2, column c + 2; text index c + 1.
class MemoForm : public tk::Form {
  public:
    MemoForm() : Form("MemoForm", "Memo", {0, 0, 25, 80}) {
        SetWindowState(tk::Maximized);
        Memobox.SetMultiLine(true);
    }
    tk::TextBox Memobox{
        *this, "Memobox", {.top = 0, .left = 0, .height = 3, .width = 10, .tabIndex = 0}};
    tk::Label Note{*this,
                   "Note",
                   {.top = 5,
                    .left = 0,
                    .height = 3,
                    .width = 12,
                    .caption = "Press New Job button to start over"}};
};

class MultiLineTest : public ::testing::Test {
  protected:
    void SetUp() override { h.show<MemoForm>(); }
    MemoForm& form() { return tk::form<MemoForm>(); }
    std::string shown(int r) { return h.row(r + 2).substr(1, 10); }
    korvtest::Harness h;
};

TEST_F(MultiLineTest, LongTextWrapsAtBlanksAndEnterStartsALine) {
    h.type("fragile parcel");
    h.press(Enter);
    h.type("ring");
    EXPECT_EQ(form().Memobox.Text(), "fragile parcel\r\nring");
    EXPECT_EQ(shown(0), "fragile   ");
    EXPECT_EQ(shown(1), "parcel    ");
    EXPECT_EQ(shown(2), "ring      ");
    EXPECT_EQ(h.cursorRow(), 4);
    EXPECT_EQ(h.cursorCol(), 2 + 4);
}

TEST_F(MultiLineTest, UpDownHomeEndMoveByLines) {
    h.type("abc");
    h.press(Enter);
    h.type("defgh");
    h.press({Up, 'X'});  // column 3 of the first line: its end
    EXPECT_EQ(form().Memobox.Text(), "abcX\r\ndefgh");
    h.press({Down, Home, 'Y'});
    EXPECT_EQ(form().Memobox.Text(), "abcX\r\nYdefgh");
    h.press({Up, End, dos::key::Delete});  // joins the lines
    EXPECT_EQ(form().Memobox.Text(), "abcXYdefgh");
}

// Backspace and Delete at a line break take out the whole break (CR LF) or the blank a soft
// wrap stands on, never half of it; X typed afterwards shows where the cursor stayed.
TEST(MultiLineEditing, BackspaceAndDeleteAcrossALineBreak) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // typed from an empty box
        const char* text;       // after typing X
    };
    using dos::key::Backspace;
    using dos::key::Delete;
    const std::vector<Case> cases = {
        {"Backspace at the start of a line", {'a', 'b', Enter, 'c', 'd', Home, Backspace}, "abXcd"},
        {"Delete at the end of a line", {'a', 'b', Enter, 'c', 'd', Up, End, Delete}, "abXcd"},
        {"Backspace on an empty line",
         {'a', 'b', Enter, Enter, 'c', 'd', Up, Backspace},
         "abX\r\ncd"},
        {"Delete before an empty line",
         {'a', 'b', Enter, Enter, 'c', 'd', Up, Up, End, Delete},
         "abX\r\ncd"},
        {"Backspace twice from the next line",
         {'a', 'b', Enter, 'c', Home, Backspace, Backspace},
         "aXc"},
        {"Backspace at a soft wrap",
         {'f', 'r', 'a', 'g', 'i', 'l', 'e', ' ', 'p', 'a', 'r', 'c', 'e', 'l', Home, Backspace},
         "fragileXparcel"},
        {"Delete at a soft wrap",
         {'f', 'r', 'a', 'g', 'i', 'l', 'e', ' ', 'p', 'a', 'r', 'c', 'e', 'l', Up, End, Delete},
         "fragileXparcel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvtest::Harness h;
        h.show<MemoForm>();
        for (int k : c.keys) {
            h.press(k);
        }
        h.press('X');
        EXPECT_EQ(tk::form<MemoForm>().Memobox.Text(), c.text);
        tk::unload<MemoForm>();
    }
}

TEST_F(MultiLineTest, LinesBeyondTheBoxScrollIntoView) {
    for (const char* line : {"one", "two", "three", "four"}) {
        h.type(line);
        h.press(Enter);
    }
    EXPECT_EQ(shown(0), "three     ");
    EXPECT_EQ(shown(1), "four      ");
    EXPECT_EQ(shown(2), "          ");
    h.press({Up, Up, Up, Up});
    EXPECT_EQ(shown(0), "one       ");
}

TEST_F(MultiLineTest, PgUpAndPgDnMoveAPageOfTheBox) {
    for (const char* line : {"one", "two", "three", "four", "five", "six", "seven"}) {
        h.type(std::string(line) + "\r");
    }
    h.type("eight");
    struct Case {
        int key;
        const char* top;     // the box's first row afterwards
        const char* marker;  // the text after typing '*'
    };
    const Case cases[] = {
        {dos::key::PgUp, "five      ", "one\r\ntwo\r\nthree\r\nfour\r\nfive*"},
        {dos::key::PgUp, "two       ", "one\r\ntwo*"},
        {dos::key::PgUp, "one       ", "one*"},                         // stops at the first line
        {dos::key::PgDn, "two       ", "one\r\ntwo\r\nthree\r\nfou*"},  // the column kept
        {dos::key::PgDn, "five      ", "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nsev*"},
        {dos::key::PgDn, "six       ",
         "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven\r\neig*"},  // stops at the last line
    };
    for (const Case& c : cases) {
        h.press(c.key);
        EXPECT_EQ(shown(0), c.top);
        h.type("*");
        EXPECT_EQ(form().Memobox.Text().substr(0, std::string(c.marker).size()), c.marker);
        h.press(dos::key::Backspace);
    }
}

// The box keeps its wrapped lines between keys: a new text, a new width and an edit each wrap
// the text again.
TEST_F(MultiLineTest, TheLinesFollowANewTextAWidthAndAnEdit) {
    h.run([this] { form().Memobox.SetText("fragile parcel ring"); });
    EXPECT_EQ(shown(0), "fragile   ");
    EXPECT_EQ(shown(1), "parcel    ");
    h.run([this] { form().Memobox.SetText("one two three"); });
    EXPECT_EQ(shown(0), "one two   ");
    EXPECT_EQ(shown(1), "three     ");
    h.run([this] { form().Memobox.SetWidth(14); });
    EXPECT_EQ(h.row(2).substr(1, 14), "one two three ");
    EXPECT_EQ(h.row(3).substr(1, 14), "              ");
    h.press({Home, 'X', 'X', 'X', ' '});  // the first line too long now: "three" goes down
    EXPECT_EQ(form().Memobox.Text(), "XXX one two three");
    EXPECT_EQ(h.row(2).substr(1, 14), "XXX one two   ");
    EXPECT_EQ(h.row(3).substr(1, 14), "three         ");
}

TEST_F(MultiLineTest, LabelWrapsItsCaptionOverItsRows) {
    EXPECT_EQ(h.row(7).substr(1, 12), "Press New   ");
    EXPECT_EQ(h.row(8).substr(1, 12), "Job button  ");
    EXPECT_EQ(h.row(9).substr(1, 12), "to start    ");
}

}  // namespace
