// The client editor: adding a batch of clients, the reuse of removed numbers, editing,
// removing, Exit and the billing choice.
#include "tests/clients/clients_fixture.h"

namespace {

using korvtest::client;
using korvtest::ClientsTest;
using korvtest::padded;

// Drives the editor, Krvinp, from the list, Korv1. add() opens it for a new client and detail()
// for a listed one; ClientEditMode tells the two apart as 0 and 1. After a save the editor stays
// open for the next new client, but an edit closes it and goes back to the list.
class KrvinpTest : public ClientsTest {
  protected:
    // Nine clients, client 5 removed.
    void nineWithVacantFive() {
        std::vector<core::ClientRecord> recs;
        for (int n = 1; n <= 9; ++n) {
            recs.push_back(client("CLIENT " + std::to_string(n)));
        }
        // Client numbers start at 1, so index 4 is client 5. A vacant record keeps its place in
        // the file, so the numbers after it do not move.
        recs[4] = core::ClientRecord::vacant();
        clients(recs);
    }
    void save() { h.press(dos::key::alt('A')); }
    // Search for a name and Detail on the first match.
    void detail(const std::string& name) {
        search(name);
        // Alt+D works on the selection that the search has just made; with none it only shows a
        // message.
        h.press(dos::key::alt('D'));
        // A failed fatal check leaves only this helper; the calling test still goes on.
        ASSERT_TRUE(tk::isLoaded<Krvinp>());
    }
    // A click on a billing option of the editor (it stands at row 11, column 22).
    void clickOption(int clientCol) { h.click(13 + 7, 24 + clientCol); }
};

TEST_F(KrvinpTest, AddOpensOnTheNextFreeNumber) {
    openList();
    answer();  // no CLIENT.DAT yet
    add();
    // With no records the first free number is 1. A new number is shown without the leading blank
    // that a listed client's number has, such as " 2" after Detail.
    EXPECT_EQ(editor().Clientnobox.Caption(), "1");
    EXPECT_EQ(app().ClientEditMode, 0);
    EXPECT_FALSE(editor().Rembutton.Enabled());
    EXPECT_TRUE(editor().Savebutton.Enabled());
    EXPECT_TRUE(editor().Billmo.Value());
    EXPECT_TRUE(editor().Visible());
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    EXPECT_NE(h.row(12).find("Client Input"), std::string::npos);
    EXPECT_TRUE(h.dir().exists("CLIENT.DAT"));  // the scan created it empty
}

TEST_F(KrvinpTest, ABatchOfNewClientsFillsTheVacantNumberFirst) {
    nineWithVacantFive();
    openList();
    add();
    // The vacancy at 5 wins over the end of the file, which would be 10.
    ASSERT_EQ(editor().Clientnobox.Caption(), "5");
    typeClient("FIRST NEW", "1 HIGH ST", "DOVER", "555-1111", "ANNA");
    save();
    EXPECT_TRUE(h.messages().empty());
    const core::ClientRecord five = stored(5);
    EXPECT_EQ(five.Name.str(), padded("FIRST NEW", 30));
    EXPECT_EQ(five.Address.str(), padded("1 HIGH ST", 30));
    EXPECT_EQ(five.City.str(), padded("DOVER", 30));
    EXPECT_EQ(five.Phone.str(), padded("555-1111", 15));
    EXPECT_EQ(five.Contact.str(), padded("ANNA", 20));
    EXPECT_EQ(five.BillingFrequency, 1);
    // Filling a vacancy overwrites it in place, so the file still holds nine records.
    EXPECT_EQ(storedCount(), 9u);

    // The window stays, empty, on the next number, ready for the next client.
    EXPECT_TRUE(editor().Visible());
    EXPECT_EQ(editor().Clientnobox.Caption(), "10");
    EXPECT_EQ(editor().Namebox.Text(), "");
    EXPECT_EQ(editor().Ctcbox.Text(), "");
    EXPECT_TRUE(editor().Namebox.HasFocus());
    typeClient("SECOND NEW", "2 HIGH ST", "DOVER", "555-2222", "BEN");
    save();
    // A record takes 127 bytes: 125 for the texts (30, 30, 30, 15 and 20) and 2 for the billing
    // number, so ten make 1270.
    EXPECT_EQ(clientFile().size(), 1270u);
    EXPECT_EQ(stored(10).Name.trimmed(), "SECOND NEW");
    EXPECT_EQ(app().ClientCount, 10);
    EXPECT_EQ(editor().Clientnobox.Caption(), "11");
}

TEST_F(KrvinpTest, AnEmptyNameIsStoredAsBlanks) {
    clients({client("ACME")});
    openList();
    add();
    save();
    // A client without a name is accepted, and its 30 blanks are not the mark of a vacant record.
    // The number therefore counts as used: in the next test a second untouched save goes to client
    // 3, not back to 2.
    EXPECT_EQ(stored(2).Name.str(), std::string(30, ' '));
    EXPECT_EQ(stored(2).BillingFrequency, 1);
}

TEST_F(KrvinpTest, TheBillingChoiceIsCarriedToTheNextNewClient) {
    clients({client("ACME")});
    openList();
    add();
    // The options are stored as 1 for Monthly, 2 for Immediate and 3 for Bi-Monthly; the argument
    // is the click's column within the editor.
    clickOption(19);  // Immediate
    ASSERT_TRUE(editor().Billimm.Value());
    save();
    EXPECT_EQ(stored(2).BillingFrequency, 2);
    EXPECT_TRUE(editor().Billimm.Value());  // the next new client keeps it
    save();
    EXPECT_EQ(stored(3).BillingFrequency, 2);
    clickOption(38);  // Bi-Monthly
    save();
    EXPECT_EQ(stored(4).BillingFrequency, 3);
    EXPECT_EQ(app().SelectedBilling, 3);

    // Exit forgets it: a fresh editor starts on Monthly.
    h.press(dos::key::alt('X'));
    // At 0 no choice is carried over, and the fresh editor falls back to Monthly, stored as 1.
    EXPECT_EQ(app().SelectedBilling, 0);
    // Exit closed the list as well, so it has to be shown again before add().
    h.run([] { boxes::links().showClientList(); });
    add();
    EXPECT_TRUE(editor().Billmo.Value());
    save();
    EXPECT_EQ(stored(5).BillingFrequency, 1);
}

TEST_F(KrvinpTest, DetailShowsTheSelectedClientForEditing) {
    clients({client("ACME"), client("BETA", "555-0202", 2)});
    openList();
    detail("beta");
    // The boxes hold the fields at full width, padding included, so a comparison with the bare
    // name would fail.
    EXPECT_EQ(editor().Namebox.Text(), padded("BETA", 30));
    EXPECT_EQ(editor().Addrbox.Text(), padded("BETA ADDRESS", 30));
    EXPECT_EQ(editor().Ctybox.Text(), padded("BETA CITY", 30));
    EXPECT_EQ(editor().Phonebox.Text(), padded("555-0202", 15));
    EXPECT_EQ(editor().Ctcbox.Text(), padded("CONTACT", 20));
    EXPECT_EQ(editor().Clientnobox.Caption(), " 2");
    EXPECT_TRUE(editor().Billimm.Value());
    EXPECT_FALSE(editor().Billmo.Value());
    EXPECT_TRUE(editor().Rembutton.Enabled());
    EXPECT_EQ(app().ClientEditMode, 1);
}

TEST_F(KrvinpTest, SavingAnEditedClientRewritesItAndReopensTheList) {
    clients({client("ACME"), client("BETA")});
    openList();
    detail("beta");
    h.type(" LTD");  // typed after the name, not after its padding
    h.press(dos::key::Enter);
    // Enter is not pressed after this change, yet the new address is saved: the save takes what
    // the box shows, not just what Enter has copied into the selection.
    h.run([this] { editor().Addrbox.SetText("9 NEW ROAD"); });
    clickOption(38);
    save();
    EXPECT_TRUE(h.messages().size() == 1);  // the search's input box only
    const core::ClientRecord two = stored(2);
    EXPECT_EQ(two.Name.str(), padded("BETA LTD", 30));
    EXPECT_EQ(two.Address.str(), padded("9 NEW ROAD", 30));
    EXPECT_EQ(two.BillingFrequency, 3);
    // The edit rewrites record 2 in place; its neighbour and the number of records stay as they
    // were.
    EXPECT_EQ(stored(1), client("ACME"));
    EXPECT_EQ(storedCount(), 2u);
    EXPECT_FALSE(tk::isLoaded<Krvinp>());
    EXPECT_EQ(app().ClientEditMode, 0);
    EXPECT_TRUE(list().Visible());
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(list().Height(), Korv1::kEmptyHeight);
}

TEST_F(KrvinpTest, DetailNeedsASelectedClient) {
    clients({client("ACME")});
    openList();
    h.press(dos::key::alt('D'));
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "An account must be selected first");
    EXPECT_EQ(d.title, "Message");
    // With nothing selected there is no record to show, so the editor must not even be loaded.
    EXPECT_FALSE(tk::isLoaded<Krvinp>());
}

TEST_F(KrvinpTest, DetailOnARemovedClientOpensEmptyAndSavingFillsItInPlace) {
    clients({client("ACME"), client("BETA"), client("GAMMA")});
    openList();
    search("beta");
    // Client 2 is removed while its line is listed; picking the line again reads it afresh.
    std::vector<core::ClientRecord> recs = {client("ACME"), core::ClientRecord::vacant(),
                                            client("GAMMA")};
    clients(recs);
    h.click(9, 14);
    h.press(dos::key::alt('D'));
    EXPECT_EQ(editor().Namebox.Text(), "");
    EXPECT_EQ(editor().Ctcbox.Text(), "");
    EXPECT_EQ(editor().Clientnobox.Caption(), " 2");
    // The mode is 1 although the record is vacant, so the save goes back to number 2 and the file
    // keeps its three records.
    EXPECT_EQ(app().ClientEditMode, 1);
    h.run([this] { editor().Namebox.SetFocus(); });
    typeClient("DELTA", "4 LANE", "DOVER", "555-4444", "DORA");
    save();
    EXPECT_EQ(stored(2).Name.trimmed(), "DELTA");
    EXPECT_EQ(storedCount(), 3u);
}

TEST_F(KrvinpTest, RemoveThenAddOffersTheRemovedNumber) {
    clients({client("ACME"), client("BETA"), client("GAMMA")});
    openList();
    detail("beta");
    h.press(dos::key::alt('R'));
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Remove client record ?");
    EXPECT_EQ(d.title, "Remove");
    EXPECT_EQ(d.buttons, tk::MbOkCancel);
    // Removing overwrites the record with the vacant mark instead of taking it out, so GAMMA is
    // still client 3.
    EXPECT_EQ(stored(2), core::ClientRecord::vacant());
    // The mark is the byte FE, a blank and EMPTY, 7 characters; 23 blanks fill the name's 30
    // columns.
    EXPECT_EQ(stored(2).Name.str(), "\xFE EMPTY" + std::string(23, ' '));
    EXPECT_EQ(storedCount(), 3u);
    EXPECT_TRUE(tk::isLoaded<Krvinp>());  // hidden, still loaded
    EXPECT_FALSE(editor().Visible());
    EXPECT_EQ(editor().Namebox.Text(), "");
    EXPECT_TRUE(list().Visible());
    EXPECT_TRUE(listed().empty());

    search("beta");  // never listed again
    EXPECT_EQ(answer().text, "BETA not found in client database");
    // The hidden editor is used again here, so its remove button, enabled by the earlier Detail,
    // must be switched off again.
    add();
    EXPECT_EQ(editor().Clientnobox.Caption(), "2");
    EXPECT_FALSE(editor().Rembutton.Enabled());
    EXPECT_TRUE(editor().Visible());
}

TEST_F(KrvinpTest, DetailRightAfterRemoveOpensTheRemovedClientEmpty) {
    clients({client("ACME"), client("BETA")});
    openList();
    detail("beta");
    h.press(dos::key::alt('R'));
    answer();
    ASSERT_EQ(app().SelectedClientNo, 2);  // the selection survives the reopened list
    h.press(dos::key::alt('D'));
    EXPECT_TRUE(editor().Visible());
    EXPECT_EQ(editor().Clientnobox.Caption(), " 2");
    // A box still holding BETA's data would be written back by the save below and undo part of the
    // removal.
    for (const tk::TextBox* box : {&editor().Namebox, &editor().Addrbox, &editor().Ctybox,
                                   &editor().Phonebox, &editor().Ctcbox}) {
        EXPECT_EQ(box->Text(), "") << box->Name();
    }
    h.press(dos::key::alt('A'));  // an untouched save leaves it blank, not the old client back
    EXPECT_NE(stored(2).Name.trimmed(), "BETA");
    EXPECT_EQ(stored(2).Phone.trimmed(), "");
}

TEST_F(KrvinpTest, CancelledRemoveKeepsTheClientAndTheEditor) {
    clients({client("ACME"), client("BETA")});
    openList();
    detail("beta");
    // The whole file is compared, so a cancelled remove that rewrote even one byte would show.
    const std::string before = clientFile();
    h.press(dos::key::alt('R'));
    answer(dos::key::Esc);
    EXPECT_EQ(clientFile(), before);
    EXPECT_TRUE(editor().Visible());
    EXPECT_EQ(editor().Namebox.Text(), padded("BETA", 30));
    EXPECT_TRUE(listed().empty());  // the list behind it starts empty
    EXPECT_TRUE(list().Visible());
}

TEST_F(KrvinpTest, RemoveTakesTheClientShownNotALaterSelection) {
    clients({client("ACME"), client("BETA")});
    openList();
    detail("beta");
    // Back on the list, the operator picks ACME; the editor still shows BETA.
    h.run([this] { list().SetFocus(); });
    search("acme");
    // Two clients are now in play: the selection is 1 while the editor holds 2, and Remove must go
    // by the editor's. If the selection had not moved, the test would prove nothing, so that is
    // checked first.
    ASSERT_EQ(app().SelectedClientNo, 1);
    h.run([this] { editor().SetFocus(); });
    h.press(dos::key::alt('R'));
    answer();
    EXPECT_EQ(stored(1), client("ACME"));
    EXPECT_EQ(stored(2), core::ClientRecord::vacant());
}

TEST_F(KrvinpTest, DetailAfterABatchOfNewClientsShowsTheSelectedClientAsStored) {
    clients({client("ACME", "555-0100", 1), client("BETA")});
    openList();
    search("acme");
    ASSERT_EQ(app().SelectedClientNo, 1);
    add();
    // Enter in each box copies it into the selection; the new client is Bi-Monthly.
    typeClient("NEW CLIENT", "1 NEW ST", "DOVER", "555-0001", "NED");
    clickOption(38);
    h.run([this] { editor().Savebutton.SetFocus(); });
    h.press(dos::key::Enter);
    ASSERT_EQ(stored(3).Name.str(), padded("NEW CLIENT", 30));
    h.run([this] { list().SetFocus(); });
    // The selection is mixed at this point: its number is still 1, but Enter has filled its fields
    // with the new client's texts. Detail must therefore show record 1 as the file has it, not
    // those fields.
    h.press(dos::key::alt('D'));
    EXPECT_EQ(editor().Clientnobox.Caption(), " 1");
    EXPECT_EQ(editor().Namebox.Text(), padded("ACME", 30));
    EXPECT_EQ(editor().Addrbox.Text(), padded("ACME ADDRESS", 30));
    EXPECT_EQ(editor().Phonebox.Text(), padded("555-0100", 15));
    EXPECT_EQ(editor().Ctcbox.Text(), padded("CONTACT", 20));
    // ACME's stored 1 must win over the Bi-Monthly choice left from the new client.
    EXPECT_TRUE(editor().Billmo.Value());
    h.press(dos::key::alt('A'));  // saved unchanged, client 1 keeps its bytes
    EXPECT_EQ(stored(1), client("ACME", "555-0100", 1));
}

TEST_F(KrvinpTest, ExitWritesNothingAndClosesBothWindows) {
    clients({client("ACME")});
    openList();
    add();
    typeClient("NOT SAVED", "", "", "", "");
    h.press(dos::key::alt('X'));
    // Exit drops the typed name without asking to save: no question had to be answered, and the
    // file still holds just ACME.
    EXPECT_EQ(storedCount(), 1u);
    EXPECT_FALSE(tk::isLoaded<Krvinp>());
    EXPECT_FALSE(tk::isLoaded<Korv1>());
    EXPECT_EQ(app().ClientEditMode, 0);
}

TEST_F(KrvinpTest, AClientAddedIsPickedIntoANewJob) {
    clients({client("ACME")});
    openList();
    add();
    typeClient("NEW CLIENT", "1 NEW ST", "DOVER", "555-0001", "NED");
    save();
    h.press(dos::key::alt('X'));
    h.press(dos::key::Enter);  // the main form's empty client number: the list again
    search("new");
    h.press(dos::key::Enter);
    // The number and name come from the record saved moments ago, so the reopened list must find
    // clients added since it was last shown.
    EXPECT_EQ(main().Clientnobox.Text(), "2");
    EXPECT_EQ(main().Clientname.Caption(), padded("NEW CLIENT", 30));
}

}  // namespace
