// Typing into text boxes: editing keys, the end of the box, KeyPress replacement, locking.
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Backspace;
using dos::key::Delete;
using dos::key::End;
using dos::key::Enter;
using dos::key::Home;
using dos::key::Left;
using dos::key::Right;
using dos::key::Tab;

// At row 2, column 10 (from 0): the client area starts at screen row 4, column 12 (from 1).
constexpr int kCol = 12;               // screen column of client column 0
// Screen columns count from 1 and string indexes from 0, so column 12 is index 11.
constexpr std::size_t kAt = kCol - 1;  // its index in a row's text
// One form serves all the tests here: a plain box with a label and a key hook, a second box to
// lock, a bordered box and a button, with tab indexes 0 to 3 in that order. The focus starts in
// Namebox, so the number of Tabs a test presses tells which control it reaches.
class EntryForm : public tk::Form {
  public:
    EntryForm() : Form("EntryForm", "Entry", {2, 10, 10, 40}) {
        // The key comes by reference, so a hook can change it before the box acts on it. The test
        // for an empty hook is needed because calling an empty std::function throws.
        Namebox.KeyPress = [this](int& k) {
            if (KeyHook) {
                KeyHook(k);
            }
        };
        Namebox.Change = [this] { ++changes; };
        Boxed.SetBorder(true);
        Okbutton.Click = [this] { ++okClicks; };
    }
    tk::Label Namelbl{
        *this, "Namelbl", {.top = 0, .left = 0, .height = 1, .width = 6, .caption = "Name:"}};
    tk::TextBox Namebox{
        *this, "Namebox", {.top = 0, .left = 6, .height = 1, .width = 10, .tabIndex = 0}};
    tk::TextBox Cityox{
        *this, "Citybox", {.top = 1, .left = 6, .height = 1, .width = 10, .tabIndex = 1}};
    tk::TextBox Boxed{
        *this, "Boxed", {.top = 2, .left = 6, .height = 3, .width = 12, .tabIndex = 2}};
    tk::CommandButton Okbutton{
        *this,
        "Okbutton",
        {.top = 6, .left = 2, .height = 1, .width = 8, .caption = "&OK", .tabIndex = 3}};
    std::function<void(int&)> KeyHook;
    int changes = 0;
    int okClicks = 0;
};

// GoogleTest builds a new fixture for each test, so the text, hook and counters of one do not
// carry over to the next.
class TextBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { h.show<EntryForm>(); }
    EntryForm& form() { return tk::form<EntryForm>(); }
    korvtest::Harness h;
};

TEST_F(TextBoxTest, TypingAndEditingKeys) {
    struct Case {
        const char* typed;
        std::vector<int> keys;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", {}, "abc"},
        {"abc", {Backspace}, "ab"},
        {"abc", {Home, Delete}, "bc"},
        {"abc", {Left, Left, 'X'}, "aXbc"},
        {"abc", {Home, 'X', End, 'Y'}, "XabcY"},
        {"abc", {Home, Right, Backspace}, "bc"},
        {"abc", {Home, Backspace}, "abc"},  // nothing before the cursor
        {"abc", {Delete}, "abc"},           // nothing after it
    };
    for (const Case& c : cases) {
        // The cases share one form, so the box is emptied first; that also leaves the cursor
        // nowhere to be but the start.
        h.run([this] { form().Namebox.SetText(""); });
        h.type(c.typed);
        for (int k : c.keys) {
            h.press(k);
        }
        EXPECT_EQ(form().Namebox.Text(), c.expected) << c.typed;
    }
}

TEST_F(TextBoxTest, TypedTextShowsInTheBoxAndTheCursorFollows) {
    h.type("Acme");
    // The 16 characters are the label's 6 columns and the box's 10, so this also shows that the
    // typing leaves the label alone and the rest of the box blank.
    EXPECT_EQ(h.row(4).substr(kAt, 16), "Name: Acme      ");
    EXPECT_EQ(h.cursorRow(), 4);
    EXPECT_EQ(h.cursorCol(), kCol + 6 + 4);
}

TEST_F(TextBoxTest, LongTextScrollsInsideTheBox) {
    h.type("abcdefghijklmno");  // 15 characters in a 10-column box
    EXPECT_EQ(form().Namebox.Text(), "abcdefghijklmno");
    // The end of the text shows, with room for the cursor after it; the label is untouched.
    EXPECT_EQ(h.row(4).substr(kAt, 16), "Name: ghijklmno ");
    // The cursor needs a column of its own after the text, which leaves 9 of the 10 for
    // characters: the first 6 of the 15 scroll off and the cursor stands at 12 + 6 + 9 = 27.
    EXPECT_EQ(h.cursorCol(), kCol + 6 + 9);
    h.press(Home);
    EXPECT_EQ(h.row(4).substr(kAt, 16), "Name: abcdefghij");
    EXPECT_EQ(h.cursorCol(), kCol + 6);
}

TEST_F(TextBoxTest, MaxLengthStopsTyping) {
    h.run([this] { form().Namebox.SetMaxLength(3); });
    h.type("abcdef");
    EXPECT_EQ(form().Namebox.Text(), "abc");
}

TEST_F(TextBoxTest, KeyPressReplacesOrSwallowsKeys) {
    form().KeyHook = [](int& k) {
        // Only a to z are shifted, so 'a' (97) becomes 'A' (65), while '!' reaches the next check
        // unchanged.
        if (k >= 'a' && k <= 'z') {
            k -= 32;  // upper case
        }
        if (k == '!') {
            k = 0;  // swallowed
        }
    };
    h.type("ab!c");
    EXPECT_EQ(form().Namebox.Text(), "ABC");
}

TEST_F(TextBoxTest, TabMovesOnUnlessKeyPressSwallowsIt) {
    h.press(Tab);
    EXPECT_TRUE(form().Cityox.HasFocus());
    h.press(dos::key::ShiftTab);
    EXPECT_TRUE(form().Namebox.HasFocus());
    // The hook runs before the focus moves, so a Tab set to 0 leaves the focus where it is.
    form().KeyHook = [](int& k) {
        if (k == Tab) {
            k = 0;
        }
    };
    h.press(Tab);
    EXPECT_TRUE(form().Namebox.HasFocus());
}

// The toolkit acts on the key the hook leaves behind, not on the one pressed: Enter becomes Tab,
// moves to the next box and adds nothing to the text.
TEST_F(TextBoxTest, EnterTurnedIntoTabMovesTheFocus) {
    form().KeyHook = [](int& k) {
        if (k == Enter) {
            k = Tab;
        }
    };
    h.type("x");
    h.press(Enter);
    EXPECT_TRUE(form().Cityox.HasFocus());
    EXPECT_EQ(form().Namebox.Text(), "x");
}

TEST_F(TextBoxTest, LockedBoxShowsTextButTakesNoFocusOrTyping) {
    h.run([this] {
        form().Cityox.SetText("Paris");
        form().Cityox.SetEnabled(false);
    });
    // Tab goes from index 0 straight to 2. The "z" typed later lands in Boxed, so the locked text
    // stays as it was.
    h.press(Tab);
    EXPECT_TRUE(form().Boxed.HasFocus());  // skipped the locked box
    h.click(5, kCol + 6 + 1);              // a click on it does nothing
    EXPECT_TRUE(form().Boxed.HasFocus());
    h.type("z");
    EXPECT_EQ(form().Cityox.Text(), "Paris");
    EXPECT_TRUE(h.row(5).find("Paris") != std::string::npos);
}

TEST_F(TextBoxTest, ChangeIsRaisedByTypingAndBySettingText) {
    h.type("ab");
    // Typing raises Change once per character, but setting a whole text raises it once, and only
    // if the text differs: 2, still 2, then 3.
    EXPECT_EQ(form().changes, 2);
    h.run([this] { form().Namebox.SetText("ab"); });  // the same text: no change
    EXPECT_EQ(form().changes, 2);
    h.run([this] { form().Namebox.SetText("xy"); });
    EXPECT_EQ(form().changes, 3);
}

TEST_F(TextBoxTest, BorderedBoxDrawsAFrameAndTextInside) {
    h.press({Tab, Tab});
    h.type("in");
    // The cast is needed because a plain char may be signed, and 201 would then compare as -55.
    // The corner sits at the box's own top left, so the text begins one row down and one column
    // in.
    EXPECT_EQ(static_cast<unsigned char>(h.row(6)[kAt + 6]), 201);  // focused: double line corner
    EXPECT_EQ(h.row(7).substr(kAt + 7, 2), "in");
    EXPECT_EQ(h.cursorRow(), 7);
    EXPECT_EQ(h.cursorCol(), kCol + 7 + 2);
}

TEST_F(TextBoxTest, ClickPlacesTheCursor) {
    h.type("hello");
    // The click puts the cursor before the character it hits, at index 2 of "hello", so the X goes
    // in between "he" and "llo".
    h.click(4, kCol + 6 + 2);  // on the third character
    h.type("X");
    EXPECT_EQ(form().Namebox.Text(), "heXllo");
}

TEST_F(TextBoxTest, EnterOnAFocusedButtonPressesIt) {
    // Three Tabs lead from index 0 to the button at index 3; Enter there must raise Click exactly
    // once.
    h.press({Tab, Tab, Tab});
    EXPECT_TRUE(form().Okbutton.HasFocus());
    h.press(Enter);
    EXPECT_EQ(form().okClicks, 1);
}

}  // namespace
