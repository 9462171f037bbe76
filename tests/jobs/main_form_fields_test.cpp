// The main job screen: the key rule of the job fields (limits, the comma, Enter moving on).
#include "tests/jobs/main_form_fixture.h"

namespace {

using korvtest::client;
using korvtest::kBeep;
using korvtest::Korv2Test;

// Runs one table of field rules through the real key handling of the main form, checking length
// limits, the comma in charge fields and where Enter leads. SetUp takes a client first, because
// the destination refuses typing while the client number is empty. Tests that need a prepared text
// set it directly, which goes round the key rule, and then type the keys under test. Refusals are
// seen in two ways: the text stays as it was and a beep is recorded, so the tones are cleared
// before each check.
struct FieldRule {
    const char* box;
    std::size_t limit;
    const char* next;  // where Enter moves; "" for the total, whose Enter asks to save
    bool charge;
};

// The rows stand in Enter order, with each next naming the box of the following row. A field added
// in between needs the row before it changed as well.
const std::vector<FieldRule> kFields = {
    {"destnamebox", 30, "destaddrbox", false},
    {"destaddrbox", 30, "destctybox", false},
    {"destctybox", 30, "Callernamebox", false},
    {"Callernamebox", 18, "pcsbox", false},
    {"pcsbox", 8, "Weightbox", false},
    {"Weightbox", 8, "ALbox", false},
    {"ALbox", 22, "ETAbox", false},
    {"ETAbox", 7, "airbillbox", false},
    {"airbillbox", 30, "jobnobox", false},
    {"jobnobox", 14, "Memobox", false},
    {"Memobox", 38, "Courbox", false},
    {"Courbox", 15, "PODbox", false},
    {"PODbox", 36, "Airchgbox", false},
    {"Airchgbox", 8, "couchgbox", true},
    {"couchgbox", 8, "Ag2chgbox", true},
    {"Ag2chgbox", 8, "Totchgbox", true},
    {"Totchgbox", 8, "", true},
};

class Korv2FieldsTest : public Korv2Test {
  protected:
    void SetUp() override {
        clients({client("ACME")});
        show();
        takeClient("1");
        ASSERT_TRUE(hasFocus(form().destnamebox));
    }
    // Finds the box by its control name, so the names in the table must match those of the form
    // exactly.
    tk::TextBox& box(const std::string& name) {
        auto* b = dynamic_cast<tk::TextBox*>(form().findControl(name));
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    // Changes the text without key presses, so neither the limit nor the comma rule applies. It
    // can therefore build texts that typing would refuse.
    void setText(tk::TextBox& b, const std::string& text) {
        h.run([&b, text] { b.SetText(text); });
    }
};

TEST_F(Korv2FieldsTest, EachFieldStopsAtItsLimit) {
    for (const auto& f : kFields) {
        tk::TextBox& b = box(f.box);
        focus(b);
        h.clearTones();
        const std::string full(f.limit, 'x');
        h.type(full);
        EXPECT_EQ(b.Text(), full) << f.box;
        EXPECT_TRUE(h.tones().empty()) << f.box;

        h.type("y");  // one character too many: beep, refused
        EXPECT_EQ(b.Text(), full) << f.box;
        EXPECT_EQ(h.tones(), std::vector{kBeep}) << f.box;
        // A blank is refused at the limit as well, although trailing blanks are not counted in the
        // length.
        h.type(" ");
        EXPECT_EQ(b.Text(), full) << f.box;

        // The closing brace, the tilde and the characters above 127 still pass the limit.
        h.type("}~\x82");
        EXPECT_EQ(b.Text(), full + "}~\x82") << f.box;
        // Backspace always works.
        h.press(
            {dos::key::Backspace, dos::key::Backspace, dos::key::Backspace, dos::key::Backspace});
        EXPECT_EQ(b.Text(), full.substr(1)) << f.box;
        h.type("z");
        EXPECT_EQ(b.Text(), full.substr(1) + "z") << f.box;
        setText(b, "");
    }
}

TEST_F(Korv2FieldsTest, TrailingBlanksDoNotCountTowardsTheLimit) {
    tk::TextBox& dest = form().destnamebox;
    // The text is 34 characters long but counts as 29 without its trailing blanks, so one more key
    // passes the limit of 30. With 30 letters and three blanks the count is already 30, and the
    // key is refused.
    setText(dest, std::string(29, 'A') + "     ");
    focus(dest);
    h.type("B");
    EXPECT_EQ(dest.Text(), std::string(29, 'A') + "     B");
    setText(dest, std::string(30, 'A') + "   ");
    h.clearTones();
    h.type("C");
    EXPECT_EQ(dest.Text(), std::string(30, 'A') + "   ");
    EXPECT_EQ(h.tones(), std::vector{kBeep});
}

TEST_F(Korv2FieldsTest, TheChargeFieldsRefuseTheComma) {
    for (const auto& f : kFields) {
        tk::TextBox& b = box(f.box);
        focus(b);
        h.clearTones();
        h.type("1,5");
        if (f.charge) {
            // The comma alone is dropped, with one beep; the digits around it are kept and close
            // up to "15".
            EXPECT_EQ(b.Text(), "15") << f.box;
            EXPECT_EQ(h.tones(), std::vector{kBeep}) << f.box;
        } else {
            EXPECT_EQ(b.Text(), "1,5") << f.box;
            EXPECT_TRUE(h.tones().empty()) << f.box;
        }
        setText(b, "");
        // Charge fields are not otherwise restricted to numbers: the letter is accepted there as
        // in the other fields.
        h.type("4.5a");
        EXPECT_EQ(b.Text(), "4.5a") << f.box;
        setText(b, "");
    }
}

TEST_F(Korv2FieldsTest, EnterMovesToTheNextField) {
    // Enter does not leave an empty destination, so the first row of the table needs some text in
    // that box.
    setText(form().destnamebox, "SOMEWHERE");
    for (const auto& f : kFields) {
        // The total has no next field; its Enter would open the question about saving.
        if (std::string(f.next).empty()) {
            continue;
        }
        focus(box(f.box));
        h.press(dos::key::Enter);
        EXPECT_TRUE(hasFocus(box(f.next))) << f.box << " -> " << f.next;
        EXPECT_TRUE(h.messages().empty());
    }
}

TEST_F(Korv2FieldsTest, EnterInAnEmptyDestinationStays) {
    h.press(dos::key::Enter);
    EXPECT_TRUE(hasFocus(form().destnamebox));
    h.type("DEST");
    h.press(dos::key::Enter);
    EXPECT_TRUE(hasFocus(form().destaddrbox));
}

TEST_F(Korv2FieldsTest, TheDestinationNeedsAClientNumberFirst) {
    h.press(dos::key::alt('J'));  // New Job: the client number is empty again
    focus(form().destnamebox);
    h.type("D");
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Input client data first or go to Accounts");
    EXPECT_EQ(d.title, "");
    // The key is swallowed, and the focus goes to the client number, which New Job has unlocked.
    EXPECT_EQ(form().destnamebox.Text(), "");
    EXPECT_TRUE(hasFocus(form().Clientnobox));
}

TEST_F(Korv2FieldsTest, ALockedEmptyClientNumberKeepsTheFocusInTheDestination) {
    // As after loading another file while a stored job was shown.
    h.run([this] {
        form().Clientnobox.SetText("");
        form().destnamebox.SetFocus();
    });
    h.type("D");
    EXPECT_EQ(answer().text, "Input client data first or go to Accounts");
    EXPECT_EQ(form().destnamebox.Text(), "");
    EXPECT_FALSE(form().Clientnobox.Enabled());
    // A locked box cannot take the focus, so it stays in the destination, unlike in the test
    // above.
    EXPECT_TRUE(hasFocus(form().destnamebox));
}

TEST_F(Korv2FieldsTest, AJobTypedThroughTheKeyboard) {
    h.type("BLUE HARBOUR LTD");
    h.press(dos::key::Enter);
    h.type("4 MILL LANE");
    h.press(dos::key::Enter);
    h.type("DOVER NH");
    h.press(dos::key::Enter);
    // Three Enters have led from the destination through address and city to the caller, with no
    // focus set by the test.
    EXPECT_TRUE(hasFocus(form().Callernamebox));
    h.type("SMITH");
    h.press(dos::key::Enter);
    EXPECT_TRUE(hasFocus(form().pcsbox));
    EXPECT_EQ(form().destaddrbox.Text(), "4 MILL LANE");
    EXPECT_EQ(form().destctybox.Text(), "DOVER NH");
    EXPECT_EQ(form().Callernamebox.Text(), "SMITH");
}

}  // namespace
