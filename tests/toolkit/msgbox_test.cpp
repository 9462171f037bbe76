// Message and input boxes: layout, keys, mouse, answers and the transcript.
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "toolkit/toolkit.h"

namespace {

using dos::key::Enter;
using dos::key::Esc;
using dos::key::Tab;

// Drives message and input boxes from a full-screen host form and checks what they draw, return
// and record. A box is opened through run(), which comes back while the box is still waiting, so
// the test can look at it and send keys or clicks before the answer exists. Closing the box lets
// the program's call return, stores the answer for the test and completes the entry in the harness
// transcript. A test therefore has to close each box before it reads an answer.
class Host : public tk::Form {
  public:
    Host() : Form("Host", "Host", {0, 0, 25, 80}) {}
    tk::TextBox Field{*this, "Field", {.top = 0, .left = 0, .height = 1, .width = 20}};
};

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override { h.show<Host>(); }
    // Opens a message box from the program; the answer lands in answer.
    void ask(std::string text, int buttons, std::string title = "") {
        // Text, buttons and title are captured by value, because ask() returns while the box is
        // still open. The answer is written through this, so it stays at its old value until the
        // box closes.
        h.run([this, text, buttons, title] { answer = tk::MsgBox(text, buttons, title); });
    }
    korvtest::Harness h;
    // A starting value that stands for no answer yet; the key test sets it again before each box,
    // so an answer left from the case before cannot pass.
    int answer = -99;
};

TEST_F(DialogTest, MessageBoxAnswersByKey) {
    struct Case {
        int buttons;
        std::vector<int> keys;
        int answer;
    };
    // Letters work in either case, and Esc gives Cancel where there is such a button but OK on a
    // box that has only OK. Enter takes the first button unless Tab has moved on.
    const Case cases[] = {
        {tk::MbOk, {Enter}, tk::IdOk},
        {tk::MbOk, {'o'}, tk::IdOk},
        {tk::MbOk, {Esc}, tk::IdOk},
        {tk::MbOkCancel, {Enter}, tk::IdOk},
        {tk::MbOkCancel, {Esc}, tk::IdCancel},
        {tk::MbOkCancel, {'C'}, tk::IdCancel},
        {tk::MbOkCancel, {Tab, Enter}, tk::IdCancel},
        {tk::MbOkCancel, {dos::key::Right, ' '}, tk::IdOk},  // arrows do not move; Space presses
        {tk::MbYesNoCancel, {Enter}, tk::IdYes},
        {tk::MbYesNoCancel, {'n'}, tk::IdNo},
        {tk::MbYesNoCancel, {'Y'}, tk::IdYes},
        {tk::MbYesNoCancel, {Esc}, tk::IdCancel},
        {tk::MbYesNoCancel, {Tab, Tab, Enter}, tk::IdCancel},
        {tk::MbYesNoCancel, {'x', 'c'}, tk::IdCancel},  // other letters do nothing
    };
    for (const Case& c : cases) {
        answer = -99;
        ask("Question", c.buttons, "Title");
        ASSERT_TRUE(h.openMessage());
        for (int k : c.keys) {
            h.press(k);
        }
        EXPECT_FALSE(h.openMessage());
        EXPECT_EQ(answer, c.answer) << "buttons " << c.buttons;
        EXPECT_EQ(h.lastMessage().result, c.answer);
    }
}

TEST_F(DialogTest, MessageBoxIsCentredWithLinesAndButtons) {
    ask("Maximum of 32000 jobs per day\rhas been reached....Aborting", tk::MbOkCancel, "WARNING!");
    std::string screen = h.screenText();
    int textRow = 0;
    // Looks for the box by its text instead of assuming a row; textRow stays 0 if it is not found,
    // which the assertion below catches.
    for (int r = 1; r <= 25; ++r) {
        if (h.row(r).find("Maximum of 32000") != std::string::npos) {
            textRow = r;
        }
    }
    ASSERT_GT(textRow, 0);
    // The width follows from the longest line: 29 characters, two blanks on each side and two
    // borders make 35. Starting at column 23 the box ends at column 57, leaving 22 columns on the
    // left and 23 on the right, as near to the centre as an odd width gets on 80 columns.
    EXPECT_EQ(h.picture(textRow - 1, 23, 7, 35), R"(║                                 ║
║  Maximum of 32000 jobs per day  ║
║  has been reached....Aborting   ║
║                                 ║
║       ► OK ◄  [ Cancel ]        ║
║                                 ║
╚═════════════════════════════════╝
)");
    EXPECT_TRUE(h.row(textRow + 1).find("has been reached....Aborting") != std::string::npos);
    EXPECT_TRUE(h.row(textRow - 2).find("WARNING!") != std::string::npos);  // the title bar
    std::string buttons = h.row(textRow + 3);
    auto ok = buttons.find("OK"), cancel = buttons.find("Cancel");
    ASSERT_NE(ok, std::string::npos);
    ASSERT_NE(cancel, std::string::npos);
    // Centred: as much room left as right of the box.
    std::string line = h.row(textRow);
    auto left = line.find_first_not_of(static_cast<char>(176));
    auto right = line.find_last_not_of(static_cast<char>(176));
    EXPECT_LE(std::abs(static_cast<int>(left) - static_cast<int>(79 - right)), 1);
    // find() counts from 0 and screen columns from 1, so adding 2 hits the second letter of
    // "Cancel".
    h.click(textRow + 3, static_cast<int>(cancel) + 2);
    EXPECT_EQ(answer, tk::IdCancel);
    EXPECT_EQ(h.lastMessage().text, "Maximum of 32000 jobs per day\rhas been reached....Aborting");
    EXPECT_EQ(h.lastMessage().title, "WARNING!");
    EXPECT_EQ(h.lastMessage().buttons, tk::MbOkCancel);
}

TEST_F(DialogTest, MessageBoxBlocksTheFormBehindAndGivesTheFocusBack) {
    h.type("ab");
    ask("Saved", tk::MbOk);
    h.type("zz");  // z is no button: nothing reaches the form
    EXPECT_EQ(tk::form<Host>().Field.Text(), "ab");
    h.press(Enter);
    // The letter lands after "ab", so both the focus and the typing position in the field survived
    // the box.
    h.type("c");
    EXPECT_EQ(tk::form<Host>().Field.Text(), "abc");
}

TEST_F(DialogTest, InputBoxGivesTheTypedTextOrEmptyOnCancel) {
    struct Case {
        const char* defaultText;
        const char* typed;
        int finish;
        const char* answer;
    };
    const Case cases[] = {
        {"", "05-01-95", Enter, "05-01-95"},
        {"", "05-01-95", Esc, ""},
        {"old", "", Enter, "old"},
        {"old", "new", Enter, "new"},  // the default is selected: typing replaces it
        {"", "", Enter, ""},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a box that never returned cannot look like an empty
        // answer.
        std::string got = "unset";
        // Capturing by reference works here because the box is closed within the same pass of the
        // loop, while got and c still exist.
        h.run([&got, &c] {
            got = tk::InputBox("Please enter file-name\ras a date Formatted as:\rMM-DD-YY",
                               "Initialize Job-Data file", c.defaultText);
        });
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(h.openMessage()->kind, tk::Dialog::Kind::Input);
        EXPECT_TRUE(h.shows("as a date Formatted as:"));
        // Typing is skipped when there is nothing to type, which leaves the default untouched:
        // "old" followed by Enter returns "old".
        if (*c.typed) {
            h.type(c.typed);
        }
        h.press(c.finish);
        EXPECT_FALSE(h.openMessage());
        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(h.lastMessage().answer, c.answer);
        EXPECT_EQ(h.lastMessage().defaultText, c.defaultText);
        // An empty answer alone is ambiguous: Esc after typing a date and Enter on an empty box
        // both return "". Only this flag tells them apart.
        EXPECT_EQ(h.lastMessage().cancelled, c.finish == Esc);
    }
}

TEST_F(DialogTest, InputBoxButtonsByMouse) {
    std::string got = "unset";
    h.run([&got] { got = tk::InputBox("Please input search-string:", "Job Record Search"); });
    h.type("acme");
    int row = 0;
    for (int r = 1; r <= 25; ++r) {
        if (h.row(r).find("Cancel") != std::string::npos) {
            row = r;
        }
    }
    ASSERT_GT(row, 0);
    // The row is found by its "Cancel" button, and adding 1 turns the 0-based index of "OK" into
    // the screen column of its first letter.
    h.click(row, static_cast<int>(h.row(row).find("OK")) + 1);
    EXPECT_EQ(got, "acme");
}

TEST_F(DialogTest, TranscriptKeepsEveryDialogInOrder) {
    ask("first", tk::MbOk, "Message");
    h.press(Enter);
    // Cancelled with the default "d" still in the box: the transcript must hold an empty answer,
    // not the default.
    h.run([] { tk::InputBox("prompt", "Title", "d"); });
    h.press(Esc);
    ask("", tk::MbOk);  // no text, no title
    h.press(Enter);
    ASSERT_EQ(h.messages().size(), 3u);
    EXPECT_EQ(h.messages()[0].text, "first");
    EXPECT_EQ(h.messages()[0].title, "Message");
    EXPECT_EQ(h.messages()[1].kind, tk::Dialog::Kind::Input);
    EXPECT_EQ(h.messages()[1].answer, "");
    EXPECT_EQ(h.messages()[2].text, "");
}

}  // namespace
