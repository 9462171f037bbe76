// The active client list: opening, its two sizes, Choose for the job, Esc, Exit and Help.
#include "tests/clients/clients_fixture.h"

namespace {

using korvtest::client;
using korvtest::ClientsTest;
using korvtest::padded;

const std::vector<dos::VirtualConsole::Tone> kWarning = {
    {100, dos::kTickMs}, {200, dos::kTickMs}, {300, dos::kTickMs}};

class Korv1Test : public ClientsTest {
  protected:
    // Writes a day file of count stored jobs, all for client 1 and named "STORED 1" onwards. It
    // replaces the file and has to run before the main form opens, which then offers job count +
    // 1: after jobs(4) the new job is 5.
    void jobs(int count) {
        core::JobRecord rec;
        rec.DestName = "STORED";
        rec.ClientNumber = 1;
        std::string bytes;
        for (int i = 0; i < count; ++i) {
            rec.DestName = "STORED " + std::to_string(i + 1);
            const auto r = rec.toBytes();
            bytes.append(r.begin(), r.end());
        }
        h.dir().write(kDayFile, bytes);
    }
};

TEST_F(Korv1Test, OpeningCountsTheClientsAndShowsTheEmptyWindow) {
    clients({client("ACME"), client("BETA"), client("GAMMA")});
    openList();
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(app().ClientCount, 3);
    // With a client file present the window opens at its small size and the list stays hidden
    // until a search.
    EXPECT_EQ(list().Height(), Korv1::kEmptyHeight);
    EXPECT_FALSE(list().Clientlist.Visible());
    EXPECT_EQ(list().Top(), 2);
    EXPECT_EQ(list().Left(), 8);
    EXPECT_NE(h.row(3).find("Active Client List"), std::string::npos);
    EXPECT_NE(h.row(4).find("Help"), std::string::npos);
    EXPECT_NE(h.row(4).find("Print"), std::string::npos);
    for (const char* caption : {"Search", "Detail", "Add", "Xit"}) {
        EXPECT_NE(h.row(6).find(caption), std::string::npos) << caption;
    }
    EXPECT_EQ(app().SelectedClientNo, 0);  // the Enter on the main form left none
    EXPECT_EQ(h.picture(list()), R"(                        Active Client List
║  Help  Print                                                   ║
║ ╔════════╗       ┌────────┐       ┌────────┐       ┌────────┐  ║
║ ║ Search ║       │ Detail │       │  Add   │       │  EXit  │  ║
║ ╚════════╝       └────────┘       └────────┘       └────────┘  ║
╚════════════════════════════════════════════════════════════════╝
)");
}

// A record is 127 bytes, and the length is divided by that and rounded: 190 / 127 is 1.496 and
// counts as 1, 191 / 127 is 1.504 and counts as 2.
TEST_F(Korv1Test, OpeningCountsAFileOfOddLengthByRounding) {
    const std::vector<std::pair<std::size_t, int>> table = {
        {0, 0}, {127, 1}, {190, 1}, {191, 2}, {254, 2}};
    clients({});
    openList();
    for (const auto& [bytes, count] : table) {
        h.dir().write("CLIENT.DAT", std::string(bytes, 'A'));
        // A value that no row expects, so a count left over from the round before cannot pass for
        // a new one.
        app().ClientCount = 99;
        // The count is taken when the form loads. Unloading it first makes the second opening load
        // it again.
        h.run([] {
            tk::unload<Korv1>();
            boxes::links().showClientList();
        });
        EXPECT_EQ(app().ClientCount, count) << bytes;
    }
}

// Without the file no count is taken, so the earlier 4 stays and the window comes up at its full
// height. Opening does not create the file; the first search does.
TEST_F(Korv1Test, AMissingClientFileIsReportedAndTheWindowOpensAtItsDesignedSize) {
    app().ClientCount = 4;
    openList();
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Data file [CLIENT.DAT] missing\rClient data must be input");
    EXPECT_EQ(d.title, "Message");
    EXPECT_EQ(d.buttons, tk::MbOk);
    EXPECT_EQ(list().Height(), Korv1::kListHeight);
    EXPECT_EQ(app().ClientCount, 4);
    EXPECT_FALSE(h.dir().exists("CLIENT.DAT"));
    // A search then creates the file empty and finds nothing.
    search("acme");
    // The text is searched and reported in capitals, although it was typed in small letters.
    EXPECT_EQ(answer().text, "ACME not found in client database");
    EXPECT_TRUE(h.dir().exists("CLIENT.DAT"));
    EXPECT_EQ(clientFile(), "");
}

TEST_F(Korv1Test, FileAccountsStartsANewJobAndShowsTheList) {
    clients({client("ACME")});
    jobs(4);
    h.show<Korv2>();
    // The form starts on new job 5, one past the four stored ones, so one step back shows job 4
    // and clears the new-job flag.
    h.press(dos::key::alt('B'));  // Back: stored job 4 on the main form
    ASSERT_EQ(app().NewJobFlag, 0);
    h.press(dos::key::alt('F'));
    h.press(dos::key::Enter);  // Accounts, the first item
    EXPECT_TRUE(tk::isLoaded<Korv1>());
    EXPECT_TRUE(list().Visible());
    EXPECT_EQ(app().NewJobFlag, 1);
    EXPECT_EQ(app().CurrentJob, 5);
    EXPECT_TRUE(main().Clientnobox.Enabled());
}

TEST_F(Korv1Test, ChooseWritesTheClientIntoANewJob) {
    clients({client("ACME", "555-0101", 3), client("BETA")});
    jobs(2);
    openList();
    // Text left from an earlier entry; choosing a client must empty the box.
    h.run([this] { main().destnamebox.SetText("TYPED BEFORE"); });
    // Another client is selected first, so that the result can only come from the latest search.
    search("beta");  // BETA selected first
    search("acme");
    h.press(dos::key::Enter);
    // An input box counts as a message too. A third one would be a warning or an error raised by
    // Choose.
    EXPECT_TRUE(h.messages().size() == 2);  // the two input boxes only
    EXPECT_EQ(main().Clientnobox.Text(), "1");
    // Once a client is chosen its number can no longer be typed over.
    EXPECT_FALSE(main().Clientnobox.Enabled());
    EXPECT_EQ(main().Clientname.Caption(), padded("ACME", 30));
    EXPECT_EQ(main().Clientaddress.Caption(), padded("ACME ADDRESS", 30));
    EXPECT_EQ(main().Clientcty.Caption(), padded("ACME CITY", 30));
    // The blank before the 3 is the place of the sign, as BASIC writes a positive number; the job
    // number below has it too.
    EXPECT_EQ(main().Billinglbl.Caption(), " 3");
    EXPECT_EQ(main().destnamebox.Text(), "");
    EXPECT_EQ(main().Korvnum.Caption(), " 3");
    EXPECT_EQ(app().CurrentJob, 3);
    EXPECT_EQ(app().NewJobFlag, 1);
    EXPECT_TRUE(main().destnamebox.HasFocus());
    EXPECT_EQ(tk::activeForm(), &main());
    EXPECT_TRUE(tk::isLoaded<Korv1>());  // the list stays open behind the main form
    EXPECT_TRUE(list().Visible());
}

TEST_F(Korv1Test, ADoubleClickChoosesTheLineClicked) {
    clients({client("ACME"), client("BETA")});
    openList();
    search("a");  // ACME and BETA, ACME selected
    ASSERT_EQ(listed().size(), 2u);
    // ACME is still the selected line, so getting client 2 shows that the click moves the
    // selection before it chooses.
    h.doubleClick(10, 14);  // the second line of the list
    EXPECT_EQ(main().Clientnobox.Text(), "2");
    EXPECT_EQ(main().Clientname.Caption(), padded("BETA", 30));
}

// Choosing must not write the client into the stored job on the screen. It has to leave job 4 and
// move to the new job 6 first, otherwise the Save that follows would overwrite the stored record.
TEST_F(Korv1Test, ChoosingWhileAStoredJobIsShownStartsANewJob) {
    clients({client("ACME"), client("BETA")});
    jobs(5);
    openList();
    search("beta");
    // The list stays open; the operator pages back to stored job 4 on the main form.
    h.run([this] { main().SetFocus(); });
    // The first step back goes from new job 6 to job 5, the second to job 4.
    h.press(dos::key::alt('B'));
    h.press(dos::key::alt('B'));
    ASSERT_EQ(app().CurrentJob, 4);
    ASSERT_EQ(app().NewJobFlag, 0);
    h.run([this] { list().Clientlist.SetFocus(); });
    h.press(dos::key::Enter);
    EXPECT_EQ(app().CurrentJob, 6);
    EXPECT_EQ(app().NewJobFlag, 1);
    EXPECT_EQ(main().Korvnum.Caption(), " 6");
    EXPECT_EQ(main().Clientnobox.Text(), "2");

    const std::string before = h.dir().read(kDayFile);
    // Choosing leaves the focus in the destination box, so the typing goes straight there.
    h.type("NEW DESTINATION");
    h.press(dos::key::alt('A'));  // Save on the main form
    // The one message is the search box; Save itself must not raise any.
    EXPECT_TRUE(h.messages().size() == 1) << h.lastMessage().text;
    const std::string after = h.dir().read(kDayFile);
    // This has to be an ASSERT: with a longer file the copy below would run past the end of b.
    ASSERT_EQ(after.size(), 6 * core::JobRecord::kSize);
    EXPECT_EQ(after.substr(0, before.size()), before);  // stored job 4 untouched
    core::JobRecord::Bytes b{};
    // Record 6 starts at 5 * kSize, as jobs are numbered from 1.
    std::copy(after.begin() + 5 * core::JobRecord::kSize, after.end(), b.begin());
    const core::JobRecord saved = core::JobRecord::fromBytes(b);
    EXPECT_EQ(saved.DestName.trimmed(), "NEW DESTINATION");
    EXPECT_EQ(saved.ClientNumber, 2);
    EXPECT_EQ(saved.ClientName.trimmed(), "BETA");
}

// The name is not empty but starts with a blank, and that is enough for Choose to refuse it. The
// search still finds the record, so the refusal comes only at Enter.
TEST_F(Korv1Test, AClientWithoutAUsableNameIsAVacantRecord) {
    clients({client(" LEADING BLANK")});
    openList();
    search("leading");
    h.press(dos::key::Enter);
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Vacant Record");
    EXPECT_EQ(d.title, "Message");
    EXPECT_EQ(main().Clientnobox.Text(), "");
    EXPECT_TRUE(main().Clientnobox.Enabled());
}

TEST_F(Korv1Test, AboveJob32000ChoosingWarnsAndChangesNothing) {
    clients({client("ACME")});
    openList();
    search("acme");
    h.clearTones();
    // Set directly, as 32000 stored jobs would be needed to get there. The number is one above the
    // limit, and it must be unchanged after the warning.
    app().CurrentJob = 32001;
    h.press(dos::key::Enter);
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Maximum of 32000 jobs per day\rhas been reached....Aborting");
    EXPECT_EQ(d.title, "WARNING!");
    EXPECT_EQ(h.tones(), kWarning);
    EXPECT_EQ(main().Clientnobox.Text(), "");
    EXPECT_EQ(main().Clientname.Caption(), "");
    EXPECT_EQ(app().CurrentJob, 32001);
}

TEST_F(Korv1Test, EscInTheListClosesItWithoutChoosing) {
    clients({client("ACME")});
    openList();
    search("acme");
    h.press(dos::key::Esc);
    EXPECT_FALSE(tk::isLoaded<Korv1>());
    EXPECT_EQ(main().Clientnobox.Text(), "");
    EXPECT_EQ(app().SelectedClientNo, 1);  // the selection survives the window
}

TEST_F(Korv1Test, ExitClosesTheListAndTheEditor) {
    clients({client("ACME")});
    openList();
    add();
    ASSERT_TRUE(tk::isLoaded<Krvinp>());
    // Add has brought the editor to the front; without this the key would go to the editor and not
    // to the list.
    h.run([this] { list().SetFocus(); });
    h.press(dos::key::alt('X'));
    EXPECT_FALSE(tk::isLoaded<Korv1>());
    EXPECT_FALSE(tk::isLoaded<Krvinp>());
    EXPECT_EQ(tk::activeForm(), &main());
}

// Closing the list drops its lines but not the selected number. Client 2 can still be opened with
// Detail, although the new window shows no line for it.
TEST_F(Korv1Test, ReopenedListStartsEmptyAndKeepsTheSelection) {
    clients({client("ACME"), client("BETA")});
    openList();
    search("beta");
    h.press(dos::key::Esc);
    h.run([this] { main().Clientnobox.SetFocus(); });
    // Opened through the link and not with Enter on the main form, because that Enter resets the
    // selection to 0.
    h.run([] { boxes::links().showClientList(); });
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(list().Height(), Korv1::kEmptyHeight);
    EXPECT_EQ(app().SelectedClientNo, 2);
    h.press(dos::key::alt('D'));  // Detail opens the client selected before
    EXPECT_EQ(editor().Namebox.Text(), padded("BETA", 30));
}

TEST_F(Korv1Test, HelpWithoutTheHelpFile) {
    clients({client("ACME")});
    openList();
    h.press(dos::key::alt('H'));
    const tk::Dialog d = answer();
    // The name is held in a field of 12 characters and shown at full width, so "KORV.HLP" is
    // followed by four blanks.
    EXPECT_EQ(d.text, "Help file [KORV.HLP    ] missing");
    EXPECT_EQ(d.title, "Error");
    EXPECT_EQ(app().HelpFileName.str(), "KORV.HLP    ");
}

TEST_F(Korv1Test, HelpShowsTheClientListSection) {
    clients({client("ACME")});
    // Each section runs from "<" and its number to a line with ">". Two others come before section
    // 3, so showing just the start of the file would not pass.
    h.dir().write("KORV.HLP", "<1\r\none\r\n>\r\n<2\r\ntwo\r\n>\r\n<3\r\nThe client list\r\n>\r\n");
    openList();
    h.press(dos::key::alt('H'));
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_EQ(app().HelpTopic, 3);
    EXPECT_TRUE(h.shows("The client list"));
}

TEST_F(Korv1Test, ThePrintMenuHoldsBothPrintItemsEnabled) {
    clients({client("ACME")});
    openList();
    EXPECT_TRUE(list().clientlistprint.Enabled());
    EXPECT_TRUE(list().Clientsprint.Enabled());
    h.press(dos::key::alt('P'));
    EXPECT_TRUE(h.shows("Print Client Numbers"));
    EXPECT_TRUE(h.shows("Print Client List"));
    // Closes the menu again, so that the test does not end with it open.
    h.press(dos::key::Esc);
}

}  // namespace
