// Failures of CLIENT.DAT in the client list and the client editor: each is reported with one
// message and leaves the file as it was; a full client file refuses a new client.
#include "dos/filesystem.h"
#include "tests/clients/clients_fixture.h"

namespace {

using korvtest::client;
using korvtest::ClientsTest;
using korvtest::kBeep;
using korvtest::padded;

// message is only the front of the text: expectReported appends the drive, so with a current
// directory starting "C:" the first row must read "Error accessing Drive C:". The blank at the end
// of each message belongs to that comparison.
struct ErrorCase {
    dos::ErrorKind kind;
    const char* message;  // followed by the current drive
    bool beeps;
};

const std::vector<ErrorCase> kErrors = {
    {dos::ErrorKind::DeviceIO, "Error accessing Drive ", false},
    {dos::ErrorKind::BadFileName, "Error accessing Drive ", false},
    {dos::ErrorKind::DeviceUnavailable, "Error accessing Drive ", false},
    {dos::ErrorKind::DiskNotReady, "Error accessing Drive ", false},
    {dos::ErrorKind::DiskFull, "Not enough space on Drive ", true},
    {dos::ErrorKind::PathFileAccess, "Error accessing Drive ", false},
};

class ClientErrorsTest : public ClientsTest {
  protected:
    // Read from the current directory at the moment of the check, so the expected text follows
    // whichever drive the test runs on.
    std::string drive() { return dos::files().currentDirectory().substr(0, 2); }
    // Takes one dialog off the screen through answer() and compares the whole tone list. The
    // caller must clear the tones before each failure, or those of an earlier round would be
    // counted.
    void expectReported(const ErrorCase& t) {
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, t.message + drive()) << static_cast<int>(t.kind);
        EXPECT_EQ(d.title, "Error!");
        EXPECT_EQ(d.buttons, tk::MbOk);
        EXPECT_EQ(h.tones().size(), t.beeps ? 1u : 0u) << static_cast<int>(t.kind);
        // EXPECT_EQ does not end the test, so a missing beep still gets here; the test for empty
        // keeps front() from being called on an empty list.
        if (t.beeps && !h.tones().empty()) {
            EXPECT_EQ(h.tones().front(), kBeep);
        }
    }
    void save() { h.press(dos::key::alt('A')); }
};

TEST_F(ClientErrorsTest, ADiskErrorDuringSaveWritesNothingAndKeepsTheEntry) {
    clients({client("ACME")});
    openList();
    add();
    typeClient("NEW CLIENT", "1 NEW ST", "DOVER", "555-0001", "NED");
    // Taken after the typing and before the first Save, so it stands for the file that each failed
    // Save must leave byte for byte.
    const std::string before = clientFile();
    for (const ErrorCase& t : kErrors) {
        h.clearMessages();
        h.clearTones();
        // The fault is spent by a single write: the Save after the loop succeeds without any call
        // to clear it. It therefore has to be armed again in each round.
        dos::failNext(dos::FileOp::Write, t.kind);
        save();
        expectReported(t);
        EXPECT_EQ(clientFile(), before);
        EXPECT_EQ(editor().Namebox.Text(), "NEW CLIENT");
        // With one client stored the entry holds number 2. It must keep that number through all
        // the failures and move to 3 only after the Save that works.
        EXPECT_EQ(editor().Clientnobox.Caption(), "2");
    }
    // Once the disk is ready the same Save goes through.
    h.clearMessages();
    save();
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(stored(2).Name.trimmed(), "NEW CLIENT");
    EXPECT_EQ(editor().Clientnobox.Caption(), "3");
}

// Add reads the client file to find a free number before it opens the editor. A failing read must
// stop it there, with neither the editor nor Waitfr left loaded, and the next round calls Add
// again from the same list.
TEST_F(ClientErrorsTest, ADiskErrorDuringTheAddScanOpensNoEditor) {
    clients({client("ACME"), client("BETA")});
    openList();
    for (const ErrorCase& t : kErrors) {
        h.clearMessages();
        h.clearTones();
        dos::failNext(dos::FileOp::Read, t.kind);
        add();
        expectReported(t);
        EXPECT_FALSE(tk::isLoaded<Krvinp>());
        EXPECT_FALSE(tk::isLoaded<Waitfr>());
    }
    add();
    EXPECT_EQ(editor().Clientnobox.Caption(), "3");
}

// The fault is armed only after add(), because the scan made by Add would otherwise use it up and
// the editor would never open.
TEST_F(ClientErrorsTest, AFailedScanAfterASaveClosesTheAddEditor) {
    clients({client("ACME")});
    openList();
    add();
    typeClient("NEW CLIENT", "", "", "", "");
    // The save goes through; the scan for the next number fails.
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DiskNotReady);
    save();
    EXPECT_EQ(answer().text, "Error accessing Drive " + drive());
    EXPECT_EQ(stored(2).Name.trimmed(), "NEW CLIENT");
    // No editor is left on number 2, where a second save would overwrite the new client.
    EXPECT_FALSE(tk::isLoaded<Krvinp>());
}

TEST_F(ClientErrorsTest, ADiskErrorDuringTheSearchIsReported) {
    clients({client("ACME")});
    openList();
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
    search("acme");
    EXPECT_EQ(answer().text, "Error accessing Drive " + drive());
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    // answer() has closed the one error message; a second one waiting here would mean the failure
    // was reported twice.
    EXPECT_FALSE(h.openMessage().has_value());
}

TEST_F(ClientErrorsTest, ADiskErrorDuringTheSelectionSelectsNothing) {
    clients({client("ACME"), client("BETA")});
    openList();
    search("a");  // ACME selected
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DiskNotReady);
    // Down moves from ACME to BETA, which has to be read from the file. When that fails the
    // selection becomes 0 and does not stay on client 1.
    h.press(dos::key::Down);
    EXPECT_EQ(answer().text, "Error accessing Drive " + drive());
    EXPECT_EQ(app().SelectedClientNo, 0);
    h.press(dos::key::alt('D'));  // Detail cannot open on a client not read
    EXPECT_EQ(answer().text, "An account must be selected first");
}

TEST_F(ClientErrorsTest, ADiskErrorDuringRemoveRemovesNothing) {
    clients({client("ACME"), client("BETA")});
    openList();
    search("beta");
    h.press(dos::key::alt('D'));
    const std::string before = clientFile();
    // Armed before Remove is chosen, yet it strikes only after the question is confirmed, which is
    // why two dialogs are answered.
    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DeviceIO);
    h.press(dos::key::alt('R'));
    answer();  // Remove client record ? OK
    EXPECT_EQ(answer().text, "Error accessing Drive " + drive());
    EXPECT_EQ(clientFile(), before);
    EXPECT_TRUE(editor().Visible());
    // The name is padded to 30 because it was loaded from the record, unlike the typed name in the
    // Save test.
    EXPECT_EQ(editor().Namebox.Text(), padded("BETA", 30));
}

TEST_F(ClientErrorsTest, AFullClientFileRefusesANewClient) {
    // Each record is live, so the scan finds neither a vacant number to reuse nor room for another
    // one at the end.
    std::vector<core::ClientRecord> recs(core::kMaxClientRecords, client("LIVE"));
    clients(recs);
    openList();
    const std::string before = clientFile();
    add();
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "The client file is full: 32767 clients\rNo new client can be added");
    EXPECT_EQ(d.title, "Message");
    EXPECT_FALSE(tk::isLoaded<Krvinp>());
    EXPECT_EQ(clientFile().size(), before.size());

    // A vacant record in a full file is still offered.
    recs[99] = core::ClientRecord::vacant();
    // Index 99 is client number 100, as numbers start at 1. The file is rewritten while the list
    // stays open, and Add must find the gap by reading it again.
    clients(recs);
    add();
    EXPECT_EQ(editor().Clientnobox.Caption(), "100");
}

}  // namespace
