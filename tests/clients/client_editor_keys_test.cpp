// The client editor's keys: the field limits with their beeps, and Enter moving on.
#include "tests/clients/clients_fixture.h"

namespace {

using korvtest::client;
using korvtest::ClientsTest;
using korvtest::kBeep;
using korvtest::padded;

struct LimitCase {
    const char* box;
    tk::TextBox Krvinp::*field;
    std::size_t limit;
    bool beeps;
    bool blankRefused;  // a blank past the limit (the name box still takes it)
};

class KrvinpKeysTest : public ClientsTest {
  protected:
    void openEditor() {
        clients({client("ACME")});
        openList();
        add();
        ASSERT_TRUE(editor().Visible());
    }
    void put(tk::TextBox Krvinp::*field, const std::string& text) {
        h.run([this, field, text] {
            (editor().*field).SetFocus();
            (editor().*field).SetText(text);
        });
    }
};

TEST_F(KrvinpKeysTest, EachBoxStopsAtItsFieldWidth) {
    const std::vector<LimitCase> table = {
        {"Namebox", &Krvinp::Namebox, 30, true, false},
        {"Addrbox", &Krvinp::Addrbox, 30, false, true},
        {"Ctybox", &Krvinp::Ctybox, 30, false, true},
        {"Phonebox", &Krvinp::Phonebox, 15, true, true},
        {"Ctcbox", &Krvinp::Ctcbox, 20, false, true},
    };
    openEditor();
    for (const LimitCase& t : table) {
        tk::TextBox Krvinp::*field = t.field;
        const std::string full(t.limit, 'A');

        // One character short of the limit: the next is taken.
        put(field, std::string(t.limit - 1, 'A'));
        h.clearTones();
        h.type("B");
        EXPECT_EQ((editor().*field).Text(), std::string(t.limit - 1, 'A') + "B") << t.box;
        EXPECT_TRUE(h.tones().empty()) << t.box;

        // At the limit: a letter is refused, with a beep where the box beeps.
        put(field, full);
        h.clearTones();
        h.type("B");
        EXPECT_EQ((editor().*field).Text(), full) << t.box;
        EXPECT_EQ(h.tones().size(), t.beeps ? 1u : 0u) << t.box;
        if (t.beeps && !h.tones().empty()) {
            EXPECT_EQ(h.tones().front(), kBeep) << t.box;
        }

        // A blank: refused too, except in the name box.
        h.clearTones();
        h.type(" ");
        EXPECT_EQ((editor().*field).Text(), t.blankRefused ? full : full + " ") << t.box;

        // Codes from 125 up and Backspace always pass.
        put(field, full);
        h.type("}~");
        EXPECT_EQ((editor().*field).Text(), full + "}~") << t.box;
        h.press(dos::key::Backspace);
        EXPECT_EQ((editor().*field).Text(), full + "}") << t.box;

        // Trailing blanks do not count: a short text padded to the limit takes more.
        put(field, padded("AB", t.limit));
        h.type("C");
        EXPECT_EQ((editor().*field).Text(), padded("AB", t.limit) + "C") << t.box;
    }
}

TEST_F(KrvinpKeysTest, EnterMovesOnAndCopiesIntoTheSelectedClient) {
    openEditor();
    ASSERT_TRUE(editor().Namebox.HasFocus());
    h.type("BLUE HARBOUR");
    h.press(dos::key::Enter);
    EXPECT_TRUE(editor().Addrbox.HasFocus());
    h.type("4 MILL LANE");
    h.press(dos::key::Enter);
    EXPECT_TRUE(editor().Ctybox.HasFocus());
    h.type("DOVER NH");
    h.press(dos::key::Enter);
    EXPECT_TRUE(editor().Phonebox.HasFocus());
    h.type("603-555-0199");
    h.press(dos::key::Enter);
    EXPECT_TRUE(editor().Ctcbox.HasFocus());
    h.type("J. SMITH");
    EXPECT_TRUE(h.messages().empty());

    const core::SelectedClientFields& sel = app().SelectedClient;
    EXPECT_EQ(sel.Name.str(), padded("BLUE HARBOUR", 30));
    EXPECT_EQ(sel.Address.str(), padded("4 MILL LANE", 30));
    EXPECT_EQ(sel.City.str(), padded("DOVER NH", 30));
    EXPECT_EQ(sel.Phone.str(), padded("603-555-0199", 15));
    EXPECT_EQ(sel.Contact.str(), padded("", 20));  // not yet: Enter in the contact box copies it

    h.press(dos::key::Enter);
    EXPECT_EQ(sel.Contact.str(), padded("J. SMITH", 20));
    const tk::Dialog d = answer(dos::key::Esc);  // Cancel
    EXPECT_EQ(d.text, "Save client record ?");
    EXPECT_EQ(d.title, "Save");
    EXPECT_EQ(d.buttons, tk::MbOkCancel);
    // Cancel writes nothing; the Enter still acts as Tab.
    EXPECT_EQ(storedCount(), 1u);
    EXPECT_TRUE(editor().Billmo.HasFocus());
    EXPECT_EQ(editor().Namebox.Text(), "BLUE HARBOUR");
}

TEST_F(KrvinpKeysTest, EnterOnABillingOptionAsksToSave) {
    openEditor();
    h.type("BLUE HARBOUR");
    h.run([this] {
        editor().Ctcbox.SetText("J. SMITH");
        editor().Billimm.SetFocus();
    });
    h.press(dos::key::Enter);
    EXPECT_EQ(app().SelectedClient.Contact.str(), padded("J. SMITH", 20));
    EXPECT_EQ(answer().text, "Save client record ?");  // OK: saved as client 2
    ASSERT_EQ(storedCount(), 2u);
    EXPECT_EQ(stored(2).Name.trimmed(), "BLUE HARBOUR");
    EXPECT_EQ(stored(2).Contact.trimmed(), "J. SMITH");
    EXPECT_EQ(editor().Clientnobox.Caption(), "3");
    EXPECT_TRUE(editor().Namebox.HasFocus());
}

TEST_F(KrvinpKeysTest, EscInTheNameBoxClosesTheEditor) {
    openEditor();
    h.type("HALF TYPED");
    h.press(dos::key::Esc);
    EXPECT_FALSE(tk::isLoaded<Krvinp>());
    EXPECT_EQ(storedCount(), 1u);
    EXPECT_TRUE(tk::isLoaded<Korv1>());
}

}  // namespace
