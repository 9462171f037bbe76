// File > Initialize File: the question, the date asked for, the format check, the refusal of
// an existing file, the new file made the file in use, and disk errors.
#include <filesystem>

#include "dos/faults.h"
#include "tests/jobs/main_menu_fixture.h"

namespace {

using korvtest::client;
using korvtest::job;
using korvtest::kBeep;
using korvtest::MenuTest;

// Exercises the Initialize File command from its question through the date prompt to the new file
// or the refusal. The initialize() helper goes as far as submitting the answer and leaves the
// closing message for the test to read. Tests of refusals and errors end with
// expectDayFileStillInUse(), which reads a stored job to show that the day's file is still open.
// The same fixture is reused with a table of disk errors, each injected at the moment the file is
// opened.
const char* const kQuestion =
    "     This option will create a file YOU\r"
    "    specify if it doesn't already exist\r"
    "see FILES help for more info before proceeding\r"
    "            or Cancel to Quit       ";

class InitializeFileTest : public MenuTest {
  protected:
    // Two stored jobs make 3 the next job number, the value the error test expects on the screen.
    InitializeFileTest() {
        clients({client("ACME FREIGHT")});
        jobs({job("DAY ONE"), job("DAY TWO")});
    }

    // File > Initialize File, OK to the question, then the answer typed into the input box.
    void initialize(const std::string& answer) {
        choose('F', 'I');
        // The parameter hides the fixture's answer() method, hence this->. The ASSERT lines that
        // follow return from this helper only, so the calling test carries on after a failure.
        EXPECT_EQ(this->answer().title, "Continue?");
        ASSERT_TRUE(h.openMessage().has_value());
        ASSERT_EQ(h.openMessage()->kind, tk::Dialog::Kind::Input);
        h.type(answer);
        h.press(dos::key::Enter);
    }
    // Counts regular files only, so directories do not affect the comparison made before and after
    // a refused answer.
    int filesInDataDir() {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(h.dir().path())) {
            n += e.is_regular_file() ? 1 : 0;
        }
        return n;
    }
    // Presses Back as part of the check, so it leaves job 2 on the screen; the tests call it last
    // for that reason.
    void expectDayFileStillInUse() {
        EXPECT_EQ(form().Caption(), "Korvane v1.0   Main    File: 05-01-95.KRV");
        EXPECT_EQ(app().JobFileName.str(), "05-01-95.KRV");
        EXPECT_EQ(app().JobCount, 2);
        h.press(dos::key::alt('B'));
        EXPECT_EQ(trimmed(form().destnamebox), "DAY TWO");
    }
};

TEST_F(InitializeFileTest, TheQuestionComesFirstAndCancelLeavesEverything) {
    show();
    choose('F', 'I');
    ASSERT_TRUE(h.openMessage().has_value());
    const tk::Dialog q = *h.openMessage();
    EXPECT_EQ(q.text, kQuestion);
    EXPECT_EQ(q.buttons, tk::MbOkCancel);
    EXPECT_EQ(q.title, "Continue?");
    h.press(dos::key::Esc);
    EXPECT_FALSE(h.openMessage().has_value());
    // Only the question was shown: cancelling must not lead on to the date prompt.
    EXPECT_EQ(h.messages().size(), 1u);
    expectDayFileStillInUse();
}

TEST_F(InitializeFileTest, TheDateIsAskedWithAnEmptyDefaultAndCancelStops) {
    show();
    choose('F', 'I');
    answer();
    ASSERT_TRUE(h.openMessage().has_value());
    const tk::Dialog in = *h.openMessage();
    EXPECT_EQ(in.kind, tk::Dialog::Kind::Input);
    EXPECT_EQ(in.text, "Please enter file-name\ras a date Formatted as:\rMM-DD-YY");
    EXPECT_EQ(in.title, "Initialize Job-Data file");
    EXPECT_EQ(in.defaultText, "");
    // A valid date is typed before Esc, so the missing file shows that cancelling discards the
    // answer, not that the answer was unusable.
    h.type("04-28-95");
    h.press(dos::key::Esc);
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_EQ(h.messages().size(), 2u);
    EXPECT_FALSE(h.dir().exists("04-28-95.KRV"));
    expectDayFileStillInUse();
}

struct Accepted {
    const char* answer;
    const char* fileName;
};

TEST_F(InitializeFileTest, AGoodAnswerMakesTheEmptyFileOfThatDateTheFileInUse) {
    // The second answer has letters where digits would stand and is still accepted: the format is
    // judged by its shape, not as a real date.
    const Accepted cases[] = {{"04-28-95", "04-28-95.KRV"}, {"ab-cd-ef", "ab-cd-ef.KRV"}};
    show();
    for (const Accepted& c : cases) {
        // Brings up a stored job so that the empty fields checked later prove that the screen was
        // cleared.
        h.press(dos::key::alt('B'));  // a stored job on the screen
        ASSERT_FALSE(trimmed(form().destnamebox).empty());
        // Messages and tones pile up over the passes, so both are emptied before each case.
        h.clearMessages();
        h.clearTones();
        initialize(c.answer);
        const tk::Dialog done = answer();
        EXPECT_EQ(done.text, std::string(c.fileName) + " now initialized and loaded");
        EXPECT_EQ(done.title, "Message");
        EXPECT_TRUE(h.tones().empty());
        // The name keeps the case typed; the file is new and empty.
        bool found = false;
        // Compares the directory entries themselves, so that the exact case of the stored name
        // counts and not just whether some spelling of it exists.
        for (const auto& e : std::filesystem::directory_iterator(h.dir().path())) {
            found = found || e.path().filename() == c.fileName;
        }
        EXPECT_TRUE(found) << c.fileName;
        EXPECT_EQ(h.dir().read(c.fileName), "");
        EXPECT_EQ(form().Caption(), std::string("Korvane v1.0   Main    File: ") + c.fileName);
        // An empty file holds no jobs, so the program stands on job 1 and is ready to take it,
        // with NewJobFlag set.
        EXPECT_EQ(app().JobCount, 0);
        EXPECT_EQ(app().CurrentJob, 1);
        EXPECT_EQ(app().NewJobFlag, 1);
        EXPECT_EQ(form().Korvnum.Caption(), " 1");
        EXPECT_EQ(trimmed(form().destnamebox), "");
        EXPECT_EQ(form().Clientname.Caption(), "");
        // Back to the day file for the next case.
        h.run([] { core::appState().PickedFile.clear(); });
        choose('F', 'L');
        // The 4 is the row where the picker's client area starts, which keeps the search below the
        // main form's caption.
        doubleClickText("05-01-95.KRV", 4);
    }
}

TEST_F(InitializeFileTest, AJobTakenAfterwardsIsSavedIntoTheNewFile) {
    show();
    initialize("04-28-95");
    answer();
    takeClient("1");
    h.type("FOR APRIL");
    h.press(dos::key::alt('A'));
    const std::string bytes = h.dir().read("04-28-95.KRV");
    // Exactly one record: the job became the first in the new file, while the day's file keeps its
    // two.
    ASSERT_EQ(bytes.size(), core::JobRecord::kSize);
    EXPECT_EQ(korvtest::jobAt(bytes, 1).DestName.trimmed(), "FOR APRIL");
    EXPECT_EQ(dayFile().size(), 2 * core::JobRecord::kSize);
}

TEST_F(InitializeFileTest, AnswersOfTheWrongFormatOrWithAPathAreRefused) {
    // The entries with a separator or a drive have eight characters with dashes third and sixth,
    // as in MM-DD-YY. A test of length and dashes alone would let them through, so they show that
    // path characters are refused as well.
    const char* const refused[] = {
        "5-1-95",      // dashes in the wrong places
        "05-01-1995",  // nine characters
        "05/01/95",    // slashes
        "05-01",       // too short to hold the second dash
        "01-0\\-95",   // a directory separator
        "01-0/-95",    // the other separator
        "C:-01-95",    // a drive
        "..-/.-..",    // a way up and out
    };
    show();
    for (const char* a : refused) {
        h.clearTones();
        // Counting files catches one created under any name, which a lookup of the typed name
        // could miss.
        const int before = filesInDataDir();
        initialize(a);
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, "Invalid format") << a;
        EXPECT_EQ(d.title, "Error!") << a;
        // Asserted, not expected, because the next line reads the first tone and needs it to
        // exist.
        ASSERT_EQ(h.tones().size(), 1u) << a;
        EXPECT_EQ(h.tones()[0], kBeep);
        EXPECT_EQ(filesInDataDir(), before) << a;
        EXPECT_FALSE(h.openMessage().has_value());
    }
    expectDayFileStillInUse();
}

TEST_F(InitializeFileTest, AnExistingFileIsNeverReplaced) {
    writeJobs("04-28-95.krv", {job("KEPT")});
    const std::string kept = h.dir().read("04-28-95.krv");
    struct Case {
        const char* answer;
        const char* message;
    };
    // One case names the file in use and the other a file that is merely present, so the refusal
    // is tried on both.
    const Case cases[] = {
        {"05-01-95", "05-01-95.KRV already exists."},
        {"04-28-95", "04-28-95.KRV already exists."},  // found whatever the case of its name
    };
    show();
    for (const Case& c : cases) {
        h.clearTones();
        initialize(c.answer);
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, c.message);
        EXPECT_EQ(d.title, "Aborting");
        ASSERT_EQ(h.tones().size(), 1u);
        EXPECT_EQ(h.tones()[0], kBeep);
    }
    // The old contents must match byte for byte; a file that was truncated and made again would
    // fail here.
    EXPECT_EQ(h.dir().read("04-28-95.krv"), kept);
    EXPECT_EQ(dayFile().size(), 2 * core::JobRecord::kSize);
    expectDayFileStillInUse();
}

struct DiskErrorCase {
    dos::ErrorKind kind;
    const char* message;  // "" for none
    bool beep;
};

class InitializeErrorTest : public InitializeFileTest,
                            public ::testing::WithParamInterface<DiskErrorCase> {};

TEST_P(InitializeErrorTest, ADiskErrorIsReportedAndTheFileInUseStaysInUse) {
    const DiskErrorCase& c = GetParam();
    show();
    choose('F', 'I');
    answer();
    h.type("04-28-95");
    // The steps of initialize() are spelled out in this test because the fault has to be armed
    // between typing the date and pressing Enter.
    dos::failNext(dos::FileOp::Open, c.kind);
    h.press(dos::key::Enter);
    if (c.message[0] != '\0') {
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, c.message);
        EXPECT_EQ(d.title, "Error!");
    }
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_EQ(h.tones().size(), c.beep ? 1u : 0u);
    EXPECT_FALSE(h.dir().exists("04-28-95.KRV"));
    // The screen stays empty for a new job of the day file, which is open again.
    EXPECT_EQ(trimmed(form().destnamebox), "");
    // The day's file holds two jobs, so the screen stands ready for job 3.
    EXPECT_EQ(form().Korvnum.Caption(), " 3");
    EXPECT_EQ(app().CurrentJob, 3);
    EXPECT_EQ(app().NewJobFlag, 1);
    expectDayFileStillInUse();
}

// A full disk is the one kind here that also beeps, and a denied permission shows neither message
// nor tone. In all five cases no file may be left behind and the day's file must be in use again.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InitializeErrorTest,
    ::testing::Values(DiskErrorCase{dos::ErrorKind::DiskNotReady, "Error Loading File", false},
                      DiskErrorCase{dos::ErrorKind::DeviceIO, "Error Loading File", false},
                      DiskErrorCase{dos::ErrorKind::PathFileAccess, "Error Loading File", false},
                      DiskErrorCase{dos::ErrorKind::DiskFull, "Not enough space on Drive C:", true},
                      DiskErrorCase{dos::ErrorKind::PermissionDenied, "", false}));

}  // namespace
