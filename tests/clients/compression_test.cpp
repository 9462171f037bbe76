// Compression of CLIENT.DAT from the main form's Utility > Compress Datafile: the warning, the
// kept clients renumbered, CLIENT.OLD, the messages, the refused second run, an error at each
// step leaving CLIENT.DAT as it was, and the open client windows following the new numbers.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "clients/compression.h"
#include "dos/recordfile.h"
#include "tests/clients/clients_fixture.h"

namespace {

using korvtest::client;
using korvtest::clientAt;
using korvtest::ClientsTest;
using korvtest::kBeep;
using korvtest::padded;

// The bytes of a CLIENT.DAT holding these clients.
std::string clientBytes(const std::vector<core::ClientRecord>& recs) {
    return korvtest::bytesOf(recs);
}

// Compared whole with the tones heard, so count, order and length all matter: three rising tones
// of one tick each. The comparison holds only because compress() clears the tones before it opens
// the warning.
const std::vector<dos::VirtualConsole::Tone> kWarning = {
    {100, dos::kTickMs}, {200, dos::kTickMs}, {300, dos::kTickMs}};
// Matched exactly in chooseCompress(), so the five leading blanks and the carriage return between
// the two lines belong to the expected text.
const char* const kWarningText =
    "     Continuing will change client numbers\r"
    "Please see FILES help if unsure before proceeding";

// Builds the closing message from the two record counts. The old count includes vacant records:
// five records with two vacant are doneText(5, 3), which says "Contained:  5 files" and "Contains:
// 3 files."
std::string doneText(int oldCount, int newCount) {
    return "Conversion completed\rOld file (CLIENT.OLD)\rContained:  " + std::to_string(oldCount) +
           " files\rNew file (CLIENT.DAT)\rContains:  " + std::to_string(newCount) + " files.";
}

// Drives a compression through the keyboard, as the operator would. chooseCompress() stops at the
// warning, for tests that cancel, while compress() goes on past it and leaves the resulting
// message for the test to read and answer. files() then shows whether a run left anything behind
// in the data directory.
class CompressionTest : public ClientsTest {
  protected:
    // Utility > Compress Datafile from the main form; the warning is left open.
    void chooseCompress() {
        h.press(dos::key::alt('U'));
        h.press('C');
        // A failed ASSERT leaves only this helper, not the test that called it. compress() would
        // still press its Enter afterwards, so the first failure reported is the one to look at.
        ASSERT_TRUE(h.openMessage().has_value());
        ASSERT_EQ(h.openMessage()->text, kWarningText);
    }
    // The whole run from the main form, OK at the warning (beforeOk runs just before it); the
    // next message is left open.
    void compress(const std::function<void()>& beforeOk = {}) {
        // The main form is shown only when nothing runs yet. A test that has already opened the
        // client list or the editor keeps those windows and their contents, and that is what the
        // tests of renumbered windows depend on.
        if (!h.running()) {
            h.show<Korv2>();
        }
        // Earlier messages and tones are dropped so that the first message recorded is this run's
        // warning and the tones are this run's alone. Several tests compress more than once.
        h.clearMessages();
        h.clearTones();
        // The Utility menu is the main form's, and the client list or the editor may hold the
        // focus from earlier steps, so the focus comes back here before Alt+U.
        h.run([] { tk::form<Korv2>().SetFocus(); });
        chooseCompress();
        // Runs with the warning already on the screen and its tones sounded. A fault armed here
        // meets the file work that follows OK, not anything done on the way to the warning.
        if (beforeOk) {
            beforeOk();
        }
        h.press(dos::key::Enter);
    }
    // The names in the data directory, upper case (the day file and printers aside).
    std::set<std::string> files() {
        // Being a set of upper-cased names, it counts two files whose names differ only in case as
        // one.
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(h.dir().path())) {
            std::string name = e.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // Compared after the upper-casing, which works because kDayFile is itself written in
            // upper case.
            if (name != kDayFile) {
                out.insert(name);
            }
        }
        return out;
    }
};

// One client file and what its compression must give. The numbers in kept count from 1, as client
// numbers do, and both totals in the Please Wait window are checked against the sizes of before
// and kept.
struct EdgeCase {
    const char* name;
    std::vector<core::ClientRecord> before;
    std::vector<int> kept;  // old numbers of the clients of the new file, in order
    std::string message;
    std::string title;
};

std::vector<EdgeCase> edgeCases() {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    core::ClientRecord markInside = client("AB");
    // The mark stands after two letters, not at the start of the name. Such a record is still a
    // client and must be kept, as must the one with an entirely blank name in the same case.
    markInside.Name = std::string("AB") + core::kVacantMark + " INSIDE";
    return {
        {"FiveWithTwoAndFourVacant",
         {client("ONE"), vacant, client("THREE"), vacant, client("FIVE")},
         {1, 3, 5},
         doneText(5, 3),
         "Message"},
        {"AllVacant", {vacant, vacant, vacant}, {}, doneText(3, 0), "Message"},
        {"NoneVacant",
         {client("ONE"), client("TWO")},
         {1, 2},
         "No vacant client numbers found",
         "Compression Aborted"},
        {"LeadingBlankAndMarkInsideKept",
         {client(" LEADING BLANK"), vacant, markInside, client("")},
         {1, 3, 4},
         doneText(4, 3),
         "Message"},
    };
}

// Joins the helpers of CompressionTest with one EdgeCase per run, read through GetParam().
class CompressionEdgeTest : public CompressionTest,
                            public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CompressionEdgeTest, KeptClientsAreRenumberedInOrderAndTheOldFileKept) {
    const EdgeCase& t = GetParam();
    clients(t.before);
    const std::string old = clientFile();
    compress();
    EXPECT_EQ(h.tones(), kWarning);
    // The first message is the warning, already answered by compress(). The one still open is the
    // closing message, checked below.
    EXPECT_EQ(h.messages().front().title, "WARNING!");
    EXPECT_EQ(h.messages().front().buttons, tk::MbOkCancel);

    // The closing message stands over the Please Wait window at row 3 with its totals.
    ASSERT_TRUE(h.openMessage().has_value());
    EXPECT_EQ(h.openMessage()->text, t.message);
    EXPECT_EQ(h.openMessage()->title, t.title);
    EXPECT_EQ(h.openMessage()->buttons, tk::MbOk);
    ASSERT_TRUE(tk::isLoaded<Waitfr>());
    // The captions are read while the message is still open, because answering it unloads this
    // window and the reference must not be used after that.
    const Waitfr& wait = tk::form<Waitfr>();
    EXPECT_EQ(wait.Top(), 3);
    EXPECT_FALSE(wait.Label1.Visible());
    EXPECT_EQ(wait.Label2.Caption(), "Old file # " + std::to_string(t.before.size()));
    EXPECT_EQ(wait.Label3.Caption(), "New file # " + std::to_string(t.kept.size()));
    EXPECT_TRUE(h.shows("Old file # " + std::to_string(t.before.size())));
    h.press(dos::key::Enter);
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    EXPECT_FALSE(h.openMessage().has_value());

    std::vector<core::ClientRecord> want;
    for (int n : t.kept) {
        // Client numbers start at 1 and the vector at 0: kept {1, 3, 5} picks elements 0, 2 and 4.
        want.push_back(t.before[static_cast<std::size_t>(n - 1)]);
    }
    // With every record vacant, want is empty, so CLIENT.DAT must be an empty file. The check of
    // files() below makes sure that it is still there.
    EXPECT_EQ(clientFile(), clientBytes(want));  // every kept record whole, nothing else
    // This holds for the file without vacant numbers too: that run ends with "Compression
    // Aborted", yet CLIENT.OLD is expected beside an unchanged CLIENT.DAT.
    EXPECT_EQ(h.dir().read("CLIENT.OLD"), old);
    EXPECT_EQ(files(), (std::set<std::string>{"CLIENT.DAT", "CLIENT.OLD"}));  // no work file
}

// The case's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Files, CompressionEdgeTest, ::testing::ValuesIn(edgeCases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(CompressionTest, ClientCountFollowsTheNewFile) {
    clients({client("ONE"), core::ClientRecord::vacant(), client("THREE")});
    openList();
    // The count takes in the vacant record, so it is 3 before the run and 2 after it.
    ASSERT_EQ(app().ClientCount, 3);
    compress();
    h.press(dos::key::Enter);
    EXPECT_EQ(app().ClientCount, 2);
}

TEST_F(CompressionTest, CancelAtTheWarningLeavesEverythingAsItWas) {
    clients({client("ONE"), core::ClientRecord::vacant()});
    const std::string old = clientFile();
    h.show<Korv2>();
    chooseCompress();
    h.press(dos::key::Esc);
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    EXPECT_EQ(clientFile(), old);
    // CLIENT.OLD must not exist after a cancel; otherwise the next attempt would be refused
    // because of it.
    EXPECT_EQ(files(), (std::set<std::string>{"CLIENT.DAT"}));
}

TEST_F(CompressionTest, AMissingClientFileIsReported) {
    // No client file was written. The warning is still asked first, since compress() checks for
    // it, and the missing file is reported only after OK.
    compress();
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Cannot proceed, CLIENT.DAT missing");
    EXPECT_EQ(d.title, "WARNING!");
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    EXPECT_TRUE(files().empty());
}

TEST_F(CompressionTest, ASecondCompressionWhileCLIENTOLDExistsIsRefusedAndSaysSo) {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    clients({client("ONE"), vacant, client("THREE")});
    const std::string first = clientFile();
    compress();
    // Closes the message of the first run, so that the next compress() starts with no message
    // open.
    h.press(dos::key::Enter);
    // Another client removed since; CLIENT.OLD of the first run still there.
    clients({client("ONE"), vacant});
    const std::string second = clientFile();
    compress();
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Cannot proceed, CLIENT.OLD exists\rRemove or rename CLIENT.OLD first");
    EXPECT_EQ(d.title, "WARNING!");
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    EXPECT_EQ(clientFile(), second);
    // CLIENT.OLD still holds the three records of the first run, not the two of the second file: a
    // refused run must not replace the older copy.
    EXPECT_EQ(h.dir().read("CLIENT.OLD"), first);

    // The name is found in any case; once it is gone the compression runs.
    std::filesystem::rename(h.dir().file("CLIENT.OLD"), h.dir().file("client.old"));
    compress();
    EXPECT_EQ(answer().title, "WARNING!");
    std::filesystem::remove(h.dir().file("client.old"));
    compress();
    // The third attempt finds the name free and turns the two records, one of them vacant, into
    // one.
    EXPECT_EQ(answer().text, doneText(2, 1));
    EXPECT_EQ(clientFile(), clientBytes({client("ONE")}));
}

TEST_F(CompressionTest, ACLIENTOLDThatIsNoFileIsADriveErrorAndStaysAsItIs) {
    // A link at CLIENT.OLD onto a FIFO or a directory elsewhere: never written, replaced or
    // waited on.
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    clients({client("ONE"), vacant, client("THREE")});
    const std::string old = clientFile();
    korvtest::TempDir elsewhere;
    // Opening a FIFO that has no process at its other end normally blocks, so code that simply
    // opened CLIENT.OLD would hang here instead of failing.
    ASSERT_EQ(::mkfifo((elsewhere / "fifo").c_str(), 0600), 0);
    elsewhere.mkdir("dir");
    // The first two characters of the current directory are the drive letter and its colon, the
    // form in which the error messages name the drive.
    const std::string drive = dos::files().currentDirectory().substr(0, 2);
    for (const char* target : {"fifo", "dir"}) {
        SCOPED_TRACE(target);
        std::filesystem::create_symlink(elsewhere / target, h.dir().file("CLIENT.OLD"));
        compress();
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, "Error accessing Drive " + drive);
        EXPECT_EQ(d.title, "Error!");
        EXPECT_EQ(clientFile(), old);
        // The link itself must survive, and what it points to must be unchanged: the directory
        // still empty, the FIFO still a FIFO.
        EXPECT_TRUE(std::filesystem::is_symlink(h.dir().file("CLIENT.OLD")));
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere / "dir"));
        EXPECT_EQ(std::filesystem::status(elsewhere / "fifo").type(),
                  std::filesystem::file_type::fifo);
        // Removes the link and not its target. The second round could not create its own link
        // while the name was taken.
        std::filesystem::remove(h.dir().file("CLIENT.OLD"));
    }
}

// One fault to arm and the message it must lead to. The step is only a label for the failure
// trace; op and kind are what dos::failNext() is given.
struct StepFault {
    const char* step;
    dos::FileOp op;
    dos::ErrorKind kind;
    const char* message;  // followed by the drive
};

// The rows follow the run from the copy to the writing of the new file. In this table only
// DiskFull is reported as missing space; each of the other kinds is a drive error.
const StepFault kStepFaults[] = {
    {"copy to CLIENT.OLD", dos::FileOp::Copy, dos::ErrorKind::DiskFull,
     "Not enough space on Drive "},
    {"copy to CLIENT.OLD", dos::FileOp::Copy, dos::ErrorKind::DeviceIO, "Error accessing Drive "},
    {"open CLIENT.OLD", dos::FileOp::Open, dos::ErrorKind::DiskNotReady, "Error accessing Drive "},
    {"read CLIENT.OLD", dos::FileOp::Read, dos::ErrorKind::DeviceIO, "Error accessing Drive "},
    {"write the new file", dos::FileOp::Write, dos::ErrorKind::DiskFull,
     "Not enough space on Drive "},
    {"write the new file", dos::FileOp::Write, dos::ErrorKind::DeviceUnavailable,
     "Error accessing Drive "},
    {"write the new file", dos::FileOp::Write, dos::ErrorKind::BadFileName,
     "Error accessing Drive "},
    // A kind the operation does not name is not passed over in silence.
    {"write the new file", dos::FileOp::Write, dos::ErrorKind::PathFileAccess,
     "Error accessing Drive "},
};

TEST_F(CompressionTest, AnErrorAtAnyStepLeavesCLIENTDATAsItWasAndNoOtherFile) {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    clients({client("ONE"), vacant, client("THREE"), vacant});
    const std::string old = clientFile();
    openList();
    // Gives the list one line and a selected client before the failures, so that each round can
    // check that a failed run leaves the windows on the old numbers.
    search("three");
    ASSERT_EQ(app().SelectedClientNo, 3);
    const std::string drive = dos::files().currentDirectory().substr(0, 2);
    for (const StepFault& t : kStepFaults) {
        SCOPED_TRACE(std::string(t.step) + " " + std::to_string(static_cast<int>(t.kind)));
        // The fault is armed only once the warning is open, and the warning's three tones are
        // cleared at the same moment, so the beep expected below is the error's own.
        compress([&] {
            dos::failNext(t.op, t.kind);
            h.clearTones();
        });
        ASSERT_TRUE(h.openMessage().has_value());
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, t.message + drive);
        EXPECT_EQ(d.title, "Error!");
        EXPECT_EQ(h.tones(), std::vector<dos::VirtualConsole::Tone>{kBeep});
        EXPECT_FALSE(h.openMessage().has_value());
        // A fault that is still armed means the run never performed that operation, and the round
        // would have tested nothing.
        EXPECT_FALSE(dos::faultArmed(t.op)) << "the step was not reached";
        dos::clearFaults();
        EXPECT_FALSE(tk::isLoaded<Waitfr>());
        EXPECT_EQ(clientFile(), old);
        // No CLIENT.OLD may stay behind after an error. The next round depends on it too, because
        // a compression is refused while that name exists.
        EXPECT_EQ(files(), (std::set<std::string>{"CLIENT.DAT"}));
        EXPECT_EQ(app().ClientCount, 4);
        EXPECT_EQ(app().SelectedClientNo, 3);
        EXPECT_EQ(listed(), (std::vector<std::string>{"  " + padded("THREE", 30) + "     " +
                                                      padded("555-0100", 15) + " 3"}));
    }
}

TEST_F(CompressionTest, OpenClientWindowsShowTheNewNumbers) {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    clients({client("ALPHA"), vacant, client("BRAVO"), vacant, client("CHARLIE")});
    openList();
    // A single blank matches each listed line, and vacant records are not listed, so three of the
    // five records appear, sorted by name.
    search(" ");  // every client
    ASSERT_EQ(listed().size(), 3u);
    h.run([this] { list().Clientlist.SetListIndex(2); });  // CHARLIE, client 5
    ASSERT_EQ(app().SelectedClientNo, 5);
    h.press(dos::key::alt('D'));  // the editor on client 5
    ASSERT_EQ(editor().Clientnobox.Caption(), " 5");

    compress();
    EXPECT_EQ(answer().text, doneText(5, 3));
    const std::string phone = padded("555-0100", 15);
    EXPECT_EQ(listed(),
              (std::vector<std::string>{"  " + padded("ALPHA", 30) + "     " + phone + " 1",
                                        "  " + padded("BRAVO", 30) + "     " + phone + " 2",
                                        "  " + padded("CHARLIE", 30) + "     " + phone + " 3"}));
    EXPECT_EQ(list().Clientlist.ListIndex(), 2);
    // With records 2 and 4 gone, client 1 stays 1, 3 becomes 2 and 5 becomes 3. The selection and
    // the editor must both follow CHARLIE from 5 to 3.
    EXPECT_EQ(app().SelectedClientNo, 3);
    EXPECT_EQ(editor().Clientnobox.Caption(), " 3");
    EXPECT_EQ(app().ClientEditMode, 1);
    EXPECT_EQ(app().ClientCount, 3);

    // A save in the editor now changes CHARLIE, not another client.
    h.run([this] {
        // Alt+A on the client list means Add, so the editor needs the focus before the key is
        // pressed.
        editor().SetFocus();
        editor().Ctcbox.SetText("NEW CONTACT");
    });
    h.press(dos::key::alt('A'));
    // Answers a message if the save brings one up; the test does not depend on whether it does.
    if (h.openMessage()) {
        h.press(dos::key::Enter);
    }
    // Still three records: the save went into record 3 in place and added nothing. Under the old
    // number 5 it would have missed CHARLIE's record.
    ASSERT_EQ(storedCount(), 3u);
    EXPECT_EQ(stored(3).Name.trimmed(), "CHARLIE");
    EXPECT_EQ(stored(3).Contact.trimmed(), "NEW CONTACT");
    EXPECT_EQ(stored(2).Name.trimmed(), "BRAVO");
    EXPECT_EQ(stored(2).Contact.trimmed(), "CONTACT");
}

// A new job on the main form follows its client's new number; a stored job keeps the number
// it was saved with, as the day file holds it.
TEST_F(CompressionTest, TheNewJobOnTheMainFormTakesItsClientsNewNumber) {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    clients({client("ALPHA"), vacant, client("BRAVO"), vacant, client("CHARLIE")});
    h.show<Korv2>();
    h.type("5");
    h.press(dos::key::Enter);  // CHARLIE accepted into a new job
    ASSERT_EQ(main().Clientname.Caption(), padded("CHARLIE", 30));
    compress();
    EXPECT_EQ(answer().text, doneText(5, 3));
    EXPECT_EQ(main().Clientnobox.Text(), "3");
    // The number box stays closed, since the job still has its accepted client; only the number
    // shown has changed. Compare the next test, where the client is gone and the box opens again.
    EXPECT_FALSE(main().Clientnobox.Enabled());
    h.run([this] { main().destnamebox.SetText("DEST"); });
    h.run([this] { main().SaveJob(); });
    const core::JobRecord saved = korvtest::jobAt(h.dir().read(kDayFile), 1);
    EXPECT_EQ(saved.ClientNumber, 3);
    EXPECT_EQ(saved.ClientName.trimmed(), "CHARLIE");
}

TEST_F(CompressionTest, ANewJobWhoseClientNumberIsGoneNeedsAClientAgain) {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    clients({client("ALPHA"), vacant, client("BRAVO")});
    h.show<Korv2>();
    h.type("2");  // typed, not accepted: record 2 is removed by the compression
    compress();
    EXPECT_EQ(answer().text, doneText(3, 2));
    // Record 2 has no new number. Leaving the 2 in the box would point the job at BRAVO, who moves
    // from 3 to 2.
    EXPECT_EQ(main().Clientnobox.Text(), "");
    EXPECT_TRUE(main().Clientnobox.Enabled());
}

TEST_F(CompressionTest, ANewClientInTheEditorGoesAfterTheLastClient) {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    clients({client("ALPHA"), vacant, client("BRAVO")});
    openList();
    add();
    // Add offers the vacant number 2 rather than 4. After the compression number 2 belongs to
    // BRAVO, so a save under it would overwrite a client.
    ASSERT_EQ(editor().Clientnobox.Caption(), "2");  // the vacant number
    compress();
    EXPECT_EQ(answer().text, doneText(3, 2));
    // Two clients remain and no number is vacant, so the next free one is 3. New clients show
    // their number without the leading blank that stored ones have, and their edit mode is 0, not
    // 1.
    EXPECT_EQ(editor().Clientnobox.Caption(), "3");
    EXPECT_EQ(app().ClientEditMode, 0);
}

TEST_F(CompressionTest, TheEditorOnARemovedRecordTurnsToANewClient) {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    clients({client("ALPHA"), vacant, client("BRAVO")});
    openList();
    h.run([this] {
        // A removed client never appears in the list, so it cannot be selected by a search; the
        // number is set directly instead.
        app().SelectedClientNo = 2;
        list().Detailbutton.SetValue(true);  // Detail on the removed client 2
    });
    ASSERT_EQ(editor().Clientnobox.Caption(), " 2");
    compress();
    answer();
    EXPECT_EQ(editor().Clientnobox.Caption(), "3");
    EXPECT_EQ(app().ClientEditMode, 0);
    EXPECT_FALSE(editor().Rembutton.Enabled());
    // The selected client was vacant record 2, which has no new number, so nothing is selected any
    // more.
    EXPECT_EQ(app().SelectedClientNo, 0);
}

// CLIENT.OLD is the old file by a second name where the drive holds one, a copy where it
// refuses (a FAT disk): either way it holds the old bytes and CLIENT.DAT the new ones, and the
// two are different files, so that a client saved afterwards changes CLIENT.DAT alone. A link
// planted at CLIENT.OLD is replaced, never written through.
TEST_F(CompressionTest, CLIENTOLDKeepsTheOldBytesWhateverTheDriveAndLaterSavesLeaveIt) {
    const core::ClientRecord vacant = core::ClientRecord::vacant();
    korvtest::TempDir elsewhere;
    // linksRefused makes the drive turn down a second name for the file, which forces the copy.
    // plantedLink puts a symbolic link to a file outside the data directory at CLIENT.OLD before
    // the run.
    struct Case {
        const char* name;
        bool linksRefused;
        bool plantedLink;
        std::vector<core::ClientRecord> before;
        std::vector<core::ClientRecord> after;
    };
    const Case cases[] = {
        {"Link",
         false,
         false,
         {client("ONE"), vacant, client("THREE")},
         {client("ONE"), client("THREE")}},
        {"Copy",
         true,
         false,
         {client("ONE"), vacant, client("THREE")},
         {client("ONE"), client("THREE")}},
        {"LinkOverAPlantedLink", false, true, {vacant, client("TWO")}, {client("TWO")}},
        {"CopyOverAPlantedLink", true, true, {vacant, client("TWO")}, {client("TWO")}},
        {"NothingVacant",
         false,
         false,
         {client("ONE"), client("TWO")},
         {client("ONE"), client("TWO")}},
        {"NothingVacantOverAPlantedLink", false, true, {client("ONE")}, {client("ONE")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clients(c.before);
        const std::string old = clientFile();
        elsewhere.write("precious", "precious");
        if (c.plantedLink) {
            std::filesystem::create_symlink(elsewhere / "precious", h.dir().file("CLIENT.OLD"));
        }
        dos::refuseHardLinks(c.linksRefused);
        // Called directly, without the form, the warning or any message, so that each case looks
        // at the files alone.
        const clients::CompressionResult r = clients::compressClientFiles();
        dos::clearFaults();
        // The result reports a replacement only when records were dropped; with nothing vacant,
        // before and after have the same size.
        EXPECT_EQ(r.replaced, c.after.size() < c.before.size());
        EXPECT_EQ(clientFile(), clientBytes(c.after));
        // Two hard-linked names share their bytes. The old bytes can only still be here if the new
        // CLIENT.DAT was made as a separate file and not written over the old one.
        EXPECT_EQ(h.dir().read("CLIENT.OLD"), old);
        EXPECT_FALSE(std::filesystem::is_symlink(h.dir().file("CLIENT.OLD")));
        EXPECT_EQ(korvtest::readHost(elsewhere / "precious"), "precious");
        EXPECT_EQ(files(), (std::set<std::string>{"CLIENT.DAT", "CLIENT.OLD"}));

        // A client saved in place afterwards.
        {
            // Overwrites record 1 in place. If CLIENT.DAT and CLIENT.OLD were still one file, also
            // where nothing was vacant, the change would show in both. The block ends the file
            // object's life before the bytes are read back.
            dos::RecordFile file(dos::files(), "CLIENT.DAT", core::ClientRecord::kSize);
            const core::ClientRecord::Bytes saved = client("SAVED LATER").toBytes();
            file.write(1, saved);
        }
        EXPECT_EQ(clientAt(clientFile(), 1).Name.trimmed(), "SAVED LATER");
        EXPECT_EQ(h.dir().read("CLIENT.OLD"), old);
        // Frees the name for the next round, whose planted link could not be created over an
        // existing file.
        std::filesystem::remove(h.dir().file("CLIENT.OLD"));
    }
}

TEST(CompressClientBytes, APartialLastRecordIsKeptWholeWhenTheProgramCountsIt) {
    const std::string full = clientBytes({client("ONE"), core::ClientRecord::vacant()});
    // 70 bytes take in the whole name but stop before the contact, so the fields after the cut
    // have to be filled in by the compression.
    const std::string partial = clientBytes({client("TAIL")}).substr(0, 70);
    const clients::CompressedClients c = clients::compressClientBytes(full + partial);
    EXPECT_EQ(c.oldCount, 3);
    ASSERT_EQ(c.newCount, 2);
    // The tail is written out as a full record: text that was cut off becomes blanks and the
    // missing number becomes 0.
    ASSERT_EQ(c.bytes.size(), 2 * core::ClientRecord::kSize);
    const core::ClientRecord tail = clientAt(c.bytes, 2);
    EXPECT_EQ(tail.Name.trimmed(), "TAIL");
    EXPECT_EQ(tail.Contact.str(), std::string(20, ' '));
    EXPECT_EQ(tail.BillingFrequency, 0);
    // The map leads from old numbers to new ones. The tail was third and is now second; the vacant
    // record 2 has no new number and gives 0.
    EXPECT_EQ(c.numbers.map(3), 2);
    EXPECT_EQ(c.numbers.map(2), 0);

    // A fragment shorter than half a record is no client.
    EXPECT_EQ(clients::compressClientBytes(full + partial.substr(0, 63)).oldCount, 2);
}

TEST(CompressClientBytes, ProgressIsToldAsTheScanGoesAndAtTheEnd) {
    std::vector<core::ClientRecord> recs;
    for (int n = 1; n <= 5000; ++n) {
        // Odd numbers are clients and even ones vacant, so exactly half of any even number of
        // records read has been kept.
        recs.push_back(n % 2 == 0 ? core::ClientRecord::vacant() : client("C" + std::to_string(n)));
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    const clients::CompressedClients c = clients::compressClientBytes(
        clientBytes(recs),
        [&told](std::int64_t read, std::int64_t kept) { told.emplace_back(read, kept); });
    // Told at the start, after each 2048 records and at the end: 2048 read gives 1024 kept, and
    // 4096 gives 2048. As 5000 is no multiple of 2048, the last pair shows that the end is told
    // separately.
    EXPECT_EQ(told, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                        {0, 0}, {2048, 1024}, {4096, 2048}, {5000, 2500}}));
    EXPECT_EQ(c.newCount, 2500);
    // 4999 is the last odd number and so the 2500th client kept.
    EXPECT_EQ(c.numbers.map(4999), 2500);
}

}  // namespace
