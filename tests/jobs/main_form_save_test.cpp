// The main job screen: New Job and Save, with every refusal, the disk errors and the job limit.
#include <filesystem>

#include "tests/jobs/main_form_fixture.h"

namespace {

using korvtest::client;
using korvtest::job;
using korvtest::jobAt;
using korvtest::kBeep;
using korvtest::Korv2Test;

// The tones of the job limit warning, in order, each one tick long. Tests compare the complete
// list, so an extra or missing tone fails too.
const std::vector<dos::VirtualConsole::Tone> kWarning = {
    {100, dos::kTickMs}, {200, dos::kTickMs}, {300, dos::kTickMs}};

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}
// Builds what a fixed-length field holds: "ACME" at 30 is 4 letters and 26 blanks. The text must
// not be longer than n, because the unsigned subtraction would wrap to a huge count.
std::string padded(const std::string& s, std::size_t n) {
    return s + blanks(n - s.size());
}

// Adds the steps the save tests repeat. Saving goes through Alt+A, the key of the SAve button, so
// the button's own handler runs.
class Korv2SaveTest : public Korv2Test {
  protected:
    void save() { h.press(dos::key::alt('A')); }
    // Needs the focus in the destination name, as takeClient leaves it. Enter then moves on
    // through address, city and caller; the other boxes are set directly, so their place in the
    // tab order does not matter here.
    void fillJob() {
        h.type("BLUE HARBOUR LTD");
        h.press(dos::key::Enter);
        h.type("4 MILL LANE");
        h.press(dos::key::Enter);
        h.type("DOVER NH 03820");
        h.press(dos::key::Enter);
        h.type("SMITH");
        h.run([this] {
            form().pcsbox.SetText("3");
            form().Weightbox.SetText("12.5");
            // One character more than the 13 the record keeps. The last, N, must be missing after
            // the save.
            form().jobnobox.SetText("ABCDEFGHIJKLMN");
            form().Courbox.SetText("JONES");
            form().Airchgbox.SetText("45.50");
            form().Totchgbox.SetText("57.50");
        });
    }
    void expectUnchangedNewJob(const std::string& dest) {
        EXPECT_EQ(form().destnamebox.Text(), dest);
        EXPECT_EQ(app().NewJobFlag, 1);
    }
};

TEST_F(Korv2SaveTest, SavingANewJobAppendsItAndStartsTheNext) {
    clients({client("ACME", 2)});
    show();
    takeClient("1");
    fillJob();
    save();
    EXPECT_TRUE(h.messages().empty());

    const std::string bytes = dayFile();
    // One record is 416 bytes. The length is asserted first because substr throws when its start
    // lies beyond the end of the text.
    ASSERT_EQ(bytes.size(), 416u);
    // These offsets fix the layout of the file: client name, address and city come first, then the
    // destination from byte 90. Text fields are filled up with blanks, and boxes left empty are
    // stored as blanks, not as zero bytes.
    EXPECT_EQ(bytes.substr(0, 30), padded("ACME", 30));
    EXPECT_EQ(bytes.substr(30, 30), padded("ACME ADDRESS", 30));
    EXPECT_EQ(bytes.substr(60, 30), padded("ACME CITY", 30));
    EXPECT_EQ(bytes.substr(90, 30), padded("BLUE HARBOUR LTD", 30));
    EXPECT_EQ(bytes.substr(120, 30), padded("4 MILL LANE", 30));
    EXPECT_EQ(bytes.substr(150, 30), padded("DOVER NH 03820", 30));
    EXPECT_EQ(bytes.substr(180, 18), padded("SMITH", 18));
    EXPECT_EQ(bytes.substr(198, 8), "3       ");
    EXPECT_EQ(bytes.substr(206, 8), "12.5    ");
    EXPECT_EQ(bytes.substr(214, 23), blanks(23));
    EXPECT_EQ(bytes.substr(275, 13), "ABCDEFGHIJKLM");  // 14 typed, 13 kept
    EXPECT_EQ(bytes.substr(328, 15), padded("JONES", 15));
    EXPECT_EQ(bytes.substr(380, 8), "45.50   ");
    EXPECT_EQ(bytes.substr(388, 8), blanks(8));
    EXPECT_EQ(bytes.substr(404, 8), "57.50   ");
    // The last four bytes are two 16-bit numbers, low byte first: client number 1, then the
    // billing frequency 2 taken from the client. The length is given to std::string because the
    // zero byte would otherwise end the text.
    EXPECT_EQ(bytes.substr(412, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(bytes.substr(414, 2), std::string("\x02\x00", 2));

    // The screen is empty and ready for job 2.
    EXPECT_EQ(form().destnamebox.Text(), "");
    EXPECT_EQ(form().Totchgbox.Text(), "");
    EXPECT_EQ(form().Clientnobox.Text(), "");
    EXPECT_EQ(form().Clientname.Caption(), "");
    EXPECT_TRUE(form().Clientnobox.Enabled());
    EXPECT_TRUE(hasFocus(form().Clientnobox));
    EXPECT_EQ(form().Korvnum.Caption(), " 2");
    EXPECT_EQ(app().JobCount, 1);
    EXPECT_EQ(app().CurrentJob, 2);
    EXPECT_EQ(app().NewJobFlag, 1);

    takeClient("1");
    h.type("SECOND");
    save();
    const std::string two = dayFile();
    ASSERT_EQ(two.size(), 832u);
    // The second save must only append. The first 416 bytes stay as they were, and the new
    // destination is found at 416 + 90 = 506.
    EXPECT_EQ(two.substr(0, 416), bytes);
    EXPECT_EQ(two.substr(416 + 90, 6), "SECOND");
    EXPECT_EQ(form().Korvnum.Caption(), " 3");

    // Paged back, the saved job shows what was typed, the reference cut to 13.
    h.press(dos::key::alt('B'));
    // It takes two steps from the new job: 3 to 2, then 2 to 1.
    h.press(dos::key::alt('B'));
    EXPECT_EQ(form().jobnobox.Text(), "ABCDEFGHIJKLM");
    // The box was typed as 1 without a blank. It now shows the number read from the record, in the
    // form that has a sign place.
    EXPECT_EQ(form().Clientnobox.Text(), " 1");
}

TEST_F(Korv2SaveTest, CharactersAbove127AreStoredAsTyped) {
    clients({client("CAF\x82 ROYAL")});
    show();
    takeClient("1");
    h.type("H\x99TEL \xE1");  // CP437 bytes: capital O with umlaut, sharp s
    save();
    const std::string bytes = dayFile();
    ASSERT_EQ(bytes.size(), 416u);
    // A character above 127 takes one byte in the file and counts as one towards the padding: the
    // 10 characters of this name are followed by 20 blanks.
    EXPECT_EQ(bytes.substr(0, 30), padded("CAF\x82 ROYAL", 30));
    EXPECT_EQ(bytes.substr(90, 30), padded("H\x99TEL \xE1", 30));
}

TEST_F(Korv2SaveTest, SavingAStoredJobRewritesItInPlace) {
    jobs({job("ONE"), job("TWO"), job("THREE")});
    const std::string before = dayFile();
    show();
    // The load stands on the new job 4 and the first Back gives job 3, so a second is needed for
    // the middle job, which has a neighbour on each side that a wrong offset would damage.
    h.press(dos::key::alt('B'));
    h.press(dos::key::alt('B'));
    ASSERT_EQ(app().CurrentJob, 2);
    h.run([this] { form().Courbox.SetText("NEW COURIER"); });
    save();
    EXPECT_TRUE(h.messages().empty());

    const std::string after = dayFile();
    ASSERT_EQ(after.size(), before.size());
    // Job 2 fills bytes 416 to 831. The bytes before it and from 832 on must be the same as before
    // the save.
    EXPECT_EQ(after.substr(0, 416), before.substr(0, 416));
    EXPECT_EQ(after.substr(832), before.substr(832));
    // The whole record is compared, so a save that changes a field other than the courier is
    // noticed.
    core::JobRecord expected = job("TWO");
    expected.Courier = "NEW COURIER";
    EXPECT_EQ(jobAt(after, 2), expected);

    // Saving a stored job stays on that job. Saving a new one empties the form and moves on.
    EXPECT_EQ(form().Courbox.Text(), "NEW COURIER");
    EXPECT_EQ(form().destnamebox.Text(), job("TWO").DestName.str());
    EXPECT_EQ(app().CurrentJob, 2);
    EXPECT_EQ(app().JobCount, 3);
    EXPECT_EQ(app().NewJobFlag, 0);
    EXPECT_EQ(form().Korvnum.Caption(), " 2");
}

TEST_F(Korv2SaveTest, AStoredJobCorrectedThroughTheKeyboardKeepsWhatWasTyped) {
    jobs({job("ONE"), job("TWO")});
    show();
    h.press(dos::key::alt('B'));
    ASSERT_EQ(app().CurrentJob, 2);
    // Tab round to the destination, as the operator does, and add to it; Enter moves on to
    // the empty address, where the typing starts at the left.
    for (int i = 0; i < 60 && !hasFocus(form().destnamebox); ++i) {
        // The count of 60 only keeps the test from running for ever if the box cannot be reached;
        // the assertion after the loop reports that case.
        h.press(dos::key::Tab);
    }
    ASSERT_TRUE(hasFocus(form().destnamebox));
    // The box holds TWO and 27 blanks of padding. The typed text has to follow the word itself,
    // not the thirtieth character, or it would be lost behind the field's end.
    h.type(" LTD");
    h.press(dos::key::Enter);
    h.type("9 QUAY");
    save();
    EXPECT_TRUE(h.messages().empty());

    core::JobRecord expected = job("TWO");
    expected.DestName = "TWO LTD";
    expected.DestAddress = "9 QUAY";
    EXPECT_EQ(jobAt(dayFile(), 2), expected);
    EXPECT_TRUE(h.shows("TWO LTD"));
}

// One way to be refused: how to set the form up, and the exact message and title that must follow.
struct Refusal {
    const char* what;
    std::function<void(Korv2&)> arrange;  // on the program thread, after the load
    const char* text;
    const char* title;
};

TEST_F(Korv2SaveTest, EachRefusalOfSave) {
    clients({client("ACME"), client("BETA")});
    const std::vector<Refusal> table = {
        {"empty destination",
         [](Korv2& f) {
             // The client number is a good one here, so the empty destination alone causes the
             // refusal.
             f.Clientnobox.SetText("1");
             f.destnamebox.SetText("");
         },
         "Destination Name field cannot be blank\r  Press New Job button to start over",
         "Cannot Save"},
        {"no client number", [](Korv2& f) { f.destnamebox.SetText("DEST"); },
         "Invalid Client Number, Input\rclient # or go to Accounts", ""},
        {"number above the client count",
         [](Korv2& f) {
             f.Clientnobox.SetText("3");
             f.destnamebox.SetText("DEST");
         },
         "Invalid Client Number, Input\rclient # or go to Accounts", ""},
        {"number before any look-up",  // the client count is 0 until the first look-up
         [](Korv2& f) {
             // With a count of 0 no number lies in the range from 1 to the count, so even client 1
             // is refused.
             core::appState().ClientCount = 0;
             f.Clientnobox.SetText("1");
             f.destnamebox.SetText("DEST");
         },
         "Invalid Client Number, Input\rclient # or go to Accounts", ""},
        {"number zero",
         [](Korv2& f) {
             f.Clientnobox.SetText("0");
             f.destnamebox.SetText("DEST");
         },
         "Invalid Client Number, Input\rclient # or go to Accounts", ""},
        {"negative number",
         [](Korv2& f) {
             f.Clientnobox.SetText("-2");
             f.destnamebox.SetText("DEST");
         },
         "Invalid Client Number, Input\rclient # or go to Accounts", ""},
        {"number too large for any",
         [](Korv2& f) {
             // The value is too large for a floating-point number. The conversion has to end in
             // the ordinary refusal and not in a run-time error.
             f.Clientnobox.SetText("1E999");
             f.destnamebox.SetText("DEST");
         },
         "Invalid Client Number, Input\rclient # or go to Accounts", ""},
        {"fraction that rounds to zero",
         [](Korv2& f) {
             // The number is rounded before it is compared: 0.4 becomes 0 and is refused, while
             // 0.6 would become 1 and be accepted.
             f.Clientnobox.SetText("0.4");
             f.destnamebox.SetText("DEST");
         },
         "Invalid Client Number, Input\rclient # or go to Accounts", ""},
        {"locked and empty client number",
         [](Korv2& f) {
             // A locked box that is empty gets its own message, because the operator cannot type a
             // number into it.
             f.Clientnobox.SetEnabled(false);
             f.destnamebox.SetText("DEST");
         },
         "Input client data first or go to Accounts", ""},
    };
    show();
    takeClient("2");  // counts the clients
    for (const auto& t : table) {
        SCOPED_TRACE(t.what);
        h.press(dos::key::alt('J'));  // each case starts from an empty new job
        h.clearMessages();
        h.run([this, &t] {
            // Set again for each case, since one of them puts the count to 0 and the cases after
            // it would then be refused for the wrong reason.
            core::appState().ClientCount = 2;
            t.arrange(form());
        });
        save();
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, t.text);
        EXPECT_EQ(d.title, t.title);
        EXPECT_EQ(d.buttons, tk::MbOk);
        // A refusal must come before anything is written. The file stays empty, and the count and
        // current job stay where they were.
        EXPECT_EQ(dayFile(), "");
        EXPECT_EQ(app().JobCount, 0);
        EXPECT_EQ(app().CurrentJob, 1);
    }
}

TEST_F(Korv2SaveTest, ABlankDestinationPutsTheFocusThere) {
    clients({client("ACME")});
    show();
    takeClient("1");
    // Taking the client leaves the focus in the destination name. It is moved away first, so that
    // finding it there afterwards shows that the refusal put it back.
    focus(form().Totchgbox);
    save();
    EXPECT_EQ(answer().title, "Cannot Save");
    EXPECT_TRUE(hasFocus(form().destnamebox));
}

TEST_F(Korv2SaveTest, ATypedButUnacceptedNumberIsStoredWithoutClientDetails) {
    clients({client("ACME"), client("BETA")});
    show();
    // The look-up is made only for the count of clients, which stays at 2 after New Job has
    // emptied the form. Without it the typed 2 would be above the count and be refused.
    takeClient("1");
    h.press(dos::key::alt('J'));
    h.type("2");  // no Enter: the client is not looked up
    h.run([this] { form().destnamebox.SetText("DEST"); });
    save();
    EXPECT_TRUE(h.messages().empty());
    const core::JobRecord saved = jobAt(dayFile(), 1);
    EXPECT_EQ(saved.ClientNumber, 2);
    // The number is stored as typed, but name and city come from a look-up that did not take
    // place, so they are blank.
    EXPECT_EQ(saved.ClientName.str(), blanks(30));
    EXPECT_EQ(saved.ClientCity.str(), blanks(30));
    EXPECT_EQ(saved.DestName.trimmed(), "DEST");
}

TEST_F(Korv2SaveTest, ATypedNumberThatIsNotWholeIsStoredRounded) {
    clients({client("ACME"), client("BETA"), client("GAMMA")});
    const struct {
        const char* typed;
        // Halves go to the even neighbour: 1.5 and 2.5 both give 2. With three clients counted,
        // the rounded values 3, 2, 2 and 1 are all in range.
        std::int16_t stored;
    } table[] = {{"2.6", 3}, {"1.5", 2}, {"2.5", 2}, {"0.6", 1}};
    show();
    takeClient("1");  // counts the clients
    int n = 0;
    for (const auto& t : table) {
        SCOPED_TRACE(t.typed);
        h.press(dos::key::alt('J'));
        h.type(t.typed);  // no Enter: saved as typed
        h.run([this] { form().destnamebox.SetText("DEST"); });
        save();
        EXPECT_TRUE(h.messages().empty());
        // Each save appends a job, so the n-th row of the table is read back as job n.
        EXPECT_EQ(jobAt(dayFile(), ++n).ClientNumber, t.stored);
    }
}

TEST_F(Korv2SaveTest, AStoredJobWithABlankDestinationCanBeSavedAgain) {
    clients({client("ACME")});
    core::JobRecord stored = job("X");
    // The refusal is for a box with no characters at all. A stored blank name comes back as thirty
    // blanks, which counts as filled, so an old job like this can still be completed.
    stored.DestName = "";  // carried over with thirty blanks
    jobs({stored});
    show();
    h.press(dos::key::alt('B'));  // back to job 1
    h.run([this] { form().PODbox.SetText("DELIVERED 10:15"); });
    save();
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(jobAt(dayFile(), 1).POD.trimmed(), "DELIVERED 10:15");
    EXPECT_EQ(jobAt(dayFile(), 1).DestName.str(), std::string(30, ' '));
}

TEST_F(Korv2SaveTest, EnterInTheTotalAsksToSave) {
    clients({client("ACME")});
    show();
    takeClient("1");
    h.type("DEST");
    focus(form().Totchgbox);
    h.type("9.99");
    h.press(dos::key::Enter);
    // Cancel must leave everything as it was, the focus included, so that the same Enter can ask
    // again below.
    tk::Dialog d = answer(dos::key::Esc);  // Cancel
    EXPECT_EQ(d.text, "Save Job record ?");
    EXPECT_EQ(d.title, "Save This Job?");
    EXPECT_EQ(d.buttons, tk::MbOkCancel);
    EXPECT_EQ(dayFile(), "");
    EXPECT_EQ(form().Totchgbox.Text(), "9.99");
    EXPECT_TRUE(hasFocus(form().Totchgbox));

    h.press(dos::key::Enter);
    answer();  // OK
    EXPECT_EQ(dayFile().size(), 416u);
    EXPECT_EQ(jobAt(dayFile(), 1).TotalCharge.trimmed(), "9.99");
    EXPECT_TRUE(hasFocus(form().Clientnobox));
    EXPECT_EQ(form().Korvnum.Caption(), " 2");
}

// One disk error to raise during a save: the file operation that fails, the error it gives, and
// what the operator then sees and hears.
struct DiskFailure {
    dos::FileOp op;
    dos::ErrorKind kind;
    const char* text;  // "" for no message
    bool beeps;
};

// The rows run one after another on the same typed job, with nothing entered again between them.
// Each failure must therefore leave the form complete enough for the next try, and the last save,
// without a fault, stores that very job.
TEST_F(Korv2SaveTest, DiskErrorsDuringASaveChangeNothing) {
    clients({client("ACME")});
    const std::vector<DiskFailure> table = {
        {dos::FileOp::Write, dos::ErrorKind::DiskFull, "Not enough space on Drive C:", true},
        {dos::FileOp::Write, dos::ErrorKind::DiskNotReady, "Error accessing Drive C:", false},
        {dos::FileOp::Open, dos::ErrorKind::DiskNotReady, "Error accessing Drive C:", false},
        {dos::FileOp::Write, dos::ErrorKind::DeviceIO, "Error accessing Drive C:", false},
        {dos::FileOp::Open, dos::ErrorKind::BadFileName, "Error accessing Drive C:", false},
        {dos::FileOp::Open, dos::ErrorKind::DeviceUnavailable, "Error accessing Drive C:", false},
        {dos::FileOp::Write, dos::ErrorKind::PathFileAccess, "Error accessing Drive C:", false},
        {dos::FileOp::Open, dos::ErrorKind::PathNotFound, "Error accessing Drive C:", false},
    };
    show();
    takeClient("1");
    h.type("DEST");
    for (const auto& t : table) {
        SCOPED_TRACE(t.text);
        h.clearMessages();
        h.clearTones();
        // Arms a single failure. The rows with Open work because a save opens the day file before
        // it writes.
        dos::failNext(t.op, t.kind);
        save();
        if (std::string(t.text).empty()) {
            EXPECT_TRUE(h.messages().empty());
        } else {
            const tk::Dialog d = answer();
            EXPECT_EQ(d.text, t.text);
            EXPECT_EQ(d.title, "Error!");
        }
        // Only the full disk sounds a tone; the other errors give the message alone.
        EXPECT_EQ(h.tones().empty(), !t.beeps);
        EXPECT_EQ(dayFile(), "");
        EXPECT_EQ(app().JobCount, 0);
        EXPECT_EQ(app().CurrentJob, 1);
        EXPECT_EQ(form().Korvnum.Caption(), " 1");
        expectUnchangedNewJob("DEST");
        // The client number stays locked, since the client taken before the error still belongs to
        // the job.
        EXPECT_FALSE(form().Clientnobox.Enabled());
    }
    dos::clearFaults();
    save();  // the disk is back
    EXPECT_EQ(dayFile().size(), 416u);
    EXPECT_EQ(app().JobCount, 1);
    EXPECT_EQ(form().Korvnum.Caption(), " 2");
}

TEST_F(Korv2SaveTest, AFailedRewriteOfAStoredJobIsReported) {
    jobs({job("ONE"), job("TWO")});
    const std::string before = dayFile();
    show();
    h.press(dos::key::alt('B'));
    h.run([this] { form().Courbox.SetText("NEW COURIER"); });
    // Nothing of the change may reach the file, while the form keeps the new courier so that the
    // operator can save again without retyping.
    dos::failNext(dos::FileOp::Write, dos::ErrorKind::PathFileAccess);  // a read-only file
    save();
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Error accessing Drive C:");
    EXPECT_EQ(d.title, "Error!");
    EXPECT_EQ(dayFile(), before);
    EXPECT_EQ(form().Courbox.Text(), "NEW COURIER");
    EXPECT_EQ(app().NewJobFlag, 0);
    EXPECT_EQ(app().CurrentJob, 2);
}

TEST_F(Korv2SaveTest, PagingAfterAFailedSaveReopensTheFile) {
    jobs({job("ONE"), job("TWO")});
    show();
    h.press(dos::key::alt('B'));
    ASSERT_EQ(app().CurrentJob, 2);
    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskNotReady);
    save();
    answer();
    // The failed save must not leave paging without a usable file. Back has to read job 1 without
    // a message, and Next then shows job 2 as it is on the disk.
    h.press(dos::key::alt('B'));
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_EQ(app().CurrentJob, 1);
    EXPECT_EQ(form().destnamebox.Text(), job("ONE").DestName.str());
    h.press(dos::key::alt('N'));
    EXPECT_EQ(form().destnamebox.Text(), job("TWO").DestName.str());
}

TEST_F(Korv2SaveTest, NewJobEmptiesTheScreenWithoutAsking) {
    clients({client("ACME")});
    jobs({job("ONE")});
    show();
    h.press(dos::key::alt('B'));
    // New Job goes to count + 1 from wherever the form stands: from job 1 of 1 it goes to 2. The
    // stored job is only taken off the screen, and the file stays as it was.
    h.press(dos::key::alt('J'));
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(form().destnamebox.Text(), "");
    EXPECT_EQ(form().Clientnobox.Text(), "");
    EXPECT_TRUE(form().Clientnobox.Enabled());
    EXPECT_TRUE(hasFocus(form().Clientnobox));
    EXPECT_EQ(app().CurrentJob, 2);
    EXPECT_EQ(app().NewJobFlag, 1);
    EXPECT_EQ(form().Korvnum.Caption(), " 2");
    EXPECT_EQ(dayFile(), korvtest::bytesOf(std::vector{job("ONE")}));
}

class Korv2LimitTest : public Korv2SaveTest {
  protected:
    // A day file of n jobs, written sparse (blank records are not needed for the count).
    void dayOf(std::uintmax_t n) {
        // resize_file works only on a file that exists, so an empty one is written first. The
        // added part reads as zero bytes, and its length is enough for the load to count n jobs.
        h.dir().write(kDayFile, "");
        std::filesystem::resize_file(h.dir().file(kDayFile), n * 416);
    }
};

TEST_F(Korv2LimitTest, Job32000IsTheLastThatIsSaved) {
    clients({client("ACME")});
    // 31999 stored jobs put the form on job 32000, the last number allowed. After the save the
    // form still moves on to 32001, and the refusal comes only when that job is saved.
    dayOf(31999);
    show();
    takeClient("1");
    h.type("LAST ONE");
    save();
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(std::filesystem::file_size(h.dir().file(kDayFile)), 32000u * 416);
    EXPECT_EQ(form().Korvnum.Caption(), " 32001");
    EXPECT_EQ(app().JobCount, 32000);

    // The next new job is refused: warning, nothing written, the typed job stays.
    takeClient("1");
    h.type("ONE TOO MANY");
    // Tones are cleared right before the save, so that the list compared below holds the warning
    // and nothing from earlier.
    h.clearTones();
    save();
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Maximum of 32000 jobs per day\rhas been reached....Aborting");
    EXPECT_EQ(d.title, "WARNING!");
    EXPECT_EQ(h.tones(), kWarning);
    EXPECT_EQ(std::filesystem::file_size(h.dir().file(kDayFile)), 32000u * 416);
    EXPECT_EQ(form().destnamebox.Text(), "ONE TOO MANY");
    EXPECT_EQ(form().Clientnobox.Text(), "1");
    EXPECT_EQ(app().JobCount, 32000);
    EXPECT_EQ(app().CurrentJob, 32001);
}

TEST_F(Korv2LimitTest, NewJobAboveTheLimitWarnsAndKeepsTheJobNumber) {
    clients({client("ACME")});
    dayOf(32000);
    show();
    EXPECT_EQ(form().Korvnum.Caption(), " 32001");
    takeClient("1");
    h.type("TYPED");
    h.press(dos::key::alt('J'));
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Maximum of 32000 jobs per day\rhas been reached....Aborting");
    EXPECT_EQ(h.tones(), kWarning);
    // Unlike the refused save, New Job still empties the form. The warning concerns the job
    // number, which cannot move on and stays at count + 1.
    EXPECT_EQ(form().destnamebox.Text(), "");
    EXPECT_TRUE(form().Clientnobox.Enabled());
    EXPECT_EQ(form().Korvnum.Caption(), " 32001");
    EXPECT_EQ(app().CurrentJob, 32001);
}

TEST_F(Korv2LimitTest, AStoredJobAboveTheLimitIsNotRewritten) {
    dayOf(32005);
    show();
    h.press(dos::key::alt('B'));
    // The limit is checked against the number of the job, not only for new ones: 32005 is already
    // in the file and is refused all the same.
    ASSERT_EQ(app().CurrentJob, 32005);
    h.run([this] {
        form().destnamebox.SetText("CHANGED");
        form().Clientnobox.SetText("1");
    });
    save();
    EXPECT_EQ(answer().title, "WARNING!");
    const std::string bytes = dayFile();
    EXPECT_EQ(bytes.size(), 32005u * 416);
    // Job 32005 starts at 32004 * 416 = 13313664. Its zero bytes show that CHANGED was not
    // written.
    EXPECT_EQ(bytes.substr(32004u * 416, 416), std::string(416, '\0'));
}

}  // namespace
