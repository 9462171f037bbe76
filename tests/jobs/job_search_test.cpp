// The job search: the field list, the search text, the steps through the jobs with Next >>,
// the jump to a tracer number, and the hits shown on the main form.
#include <vector>

#include "dos/faults.h"
#include "jobs/job_search.h"
#include "tests/jobs/main_menu_fixture.h"

namespace {

using korvtest::client;
using korvtest::job;
using korvtest::MenuTest;

// Drives the search form through key presses and reads the results back from the main form and the
// shared application state. The fixture stores five jobs before the screen is shown, so a new job
// would be number 6. Most tests go through startSearch, which picks a row of the field list by
// position, answers the input box and leaves either a hit or a message box. Next then goes on from
// the job last tried, and an open message has to be answered before more keys are sent. These
// constants are row positions in that list and must follow its order.
enum Field { Tracer = 0, ToCompany = 1, Caller = 4, TotalAmt = 17, ClientNumber = 19 };

core::JobRecord searchJob(const std::string& dest, const std::string& caller,
                          std::int16_t clientNo) {
    core::JobRecord rec = job(dest, clientNo);
    rec.Caller = caller;
    return rec;
}

// The callers and client numbers are chosen for the search cases: "smith" occurs in jobs 1, 2 and
// 4 in differing case, and the digit 1 occurs in client numbers 1, 10, 12 and 21 but not in 2.
// Changing a record here changes the expected hits below.
class JobsrchTest : public MenuTest {
  protected:
    JobsrchTest() {
        clients({client("ACME FREIGHT")});
        jobs({
            searchJob("ALPHA", "SMITH", 1), searchJob("BRAVO", "Smithers", 10),
            searchJob("CHARLIE", "JONES", 12), searchJob("DELTA", "Mrs smith", 21),
            searchJob("ECHO", "ABCDEFGHIJKLMNOPQR", 2),  // the caller fills its 18 places
        });
    }

    // Asks whether the form is loaded without touching it, so the question itself cannot load a
    // closed search.
    bool searchOpen() { return tk::isLoaded<Jobsrch>(); }
    // The open search (touching a form loads it, so a closed search is a failure here).
    Jobsrch& search() {
        EXPECT_TRUE(searchOpen()) << "the search is not open";
        return tk::form<Jobsrch>();
    }
    // The Search button, then the field chosen with the arrows and Enter, then the text.
    void startSearch(int field, const std::string& text) {
        // The loaded test comes first and short-circuits, so search() is not called on a closed
        // form. When the search is already in front, Alt+S is skipped and the same form is used
        // again.
        if (!searchOpen() || !search().Visible()) {
            h.press(dos::key::alt('S'));
        }
        // After a search the focus is on Next >>, so the list must get it back before the arrow
        // keys can choose a field. Home makes the count start at row 0 whatever row was chosen
        // before; Caller then takes four Downs.
        h.run([this] { search().List1.SetFocus(); });
        h.press(dos::key::Home);
        for (int i = 0; i < field; ++i) {
            h.press(dos::key::Down);
        }
        h.press(dos::key::Enter);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(h.openMessage().has_value());
        EXPECT_EQ(h.openMessage()->kind, tk::Dialog::Kind::Input);
        // With an empty text nothing is typed, so Enter accepts whatever default the box offers.
        // That is empty on a first search, but the previous text on a later one.
        if (!text.empty()) {
            h.type(text);
        }
        h.press(dos::key::Enter);
    }
    void next() { h.press(dos::key::alt('N')); }
    // The main form shows stored job n.
    void expectShown(int n, const std::string& dest) {
        EXPECT_EQ(form().Korvnum.Caption(), dos::basic::str(n));
        EXPECT_EQ(app().CurrentJob, n);
        EXPECT_EQ(trimmed(form().destnamebox), dest);
        EXPECT_EQ(app().NewJobFlag, 0);
        EXPECT_FALSE(form().Clientnobox.Enabled());
    }
    void expectNoMoreMatches() {
        // answer() also closes the box, so the caller can press Next again straight afterwards.
        const tk::Dialog d = answer();
        EXPECT_EQ(d.text, "No more matches found");
        EXPECT_EQ(d.title, "Done");
    }
};

TEST_F(JobsrchTest, TheSearchOpensBesideTheMainFormWithItsTwentyFields) {
    show();
    h.press(dos::key::alt('S'));
    ASSERT_TRUE(searchOpen());
    EXPECT_TRUE(search().Visible());
    EXPECT_TRUE(form().Visible());
    EXPECT_EQ(search().Top(), 14);
    EXPECT_EQ(search().Left(), 0);
    EXPECT_NE(h.row(15).find("Job Data Search"), std::string::npos) << h.row(15);
    EXPECT_TRUE(h.shows("Select search field"));
    EXPECT_TRUE(h.shows("Tracer #"));
    const std::vector<std::string> expected = {
        "Tracer #",    "To (Company)",   "Dest. Address", "City/State/Zip",
        "Caller",      "Pieces",         "Weight",        "VIA (A/L FLT)",
        "ETA",         "Bill#(Bus/Air)", "Ref/Job ",      "Memo",
        "Courier Nm.", "P.O.D.",         "Airline",       "Courier Amt.",
        "Agent(s)$",   "Total Amt.",     "Client Name",   "Client Number"};
    ASSERT_EQ(search().List1.ListCount(), 20);
    // The order matters as much as the wording, because the Field constants and startSearch
    // address these rows by position.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(search().List1.List(i), expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(search().List1.ListIndex(), 0);
}

struct SearchCase {
    const char* name;
    int field;
    const char* text;
    std::vector<int> hits;  // job numbers, in order
};

// Adds the table parameter to the fixture, so each case runs as a test of its own with freshly
// stored jobs.
class SearchTableTest : public JobsrchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTableTest, EachNextShowsTheNextHitThenNoMoreMatchesThenStartsOver) {
    const SearchCase& c = GetParam();
    const char* dests[] = {"", "ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"};
    show();
    startSearch(c.field, c.text);
    EXPECT_EQ(app().SearchText, c.text);
    // The search itself shows the first hit and each Next the following one. For "smith" the loop
    // sees jobs 1, 2 and 4, and the Next pressed after job 4 runs past job 5 and brings the
    // message checked below.
    for (std::size_t i = 0; i < c.hits.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(h.openMessage().has_value()) << h.openMessage()->text;
        expectShown(c.hits[i], dests[c.hits[i]]);
        next();
    }
    expectNoMoreMatches();
    if (!c.hits.empty()) {
        expectShown(c.hits.back(), dests[c.hits.back()]);  // the last hit stays
        next();                                            // starts again at job 1
        ASSERT_FALSE(h.openMessage().has_value());
        expectShown(c.hits.front(), dests[c.hits.front()]);
    } else {
        // With five stored jobs the form still offers number 6 for a new job. A second Next scans
        // again from the start and ends in the same message.
        EXPECT_EQ(form().Korvnum.Caption(), " 6");  // nothing shown
        next();
        expectNoMoreMatches();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTableTest,
    ::testing::Values(SearchCase{"CallerSmithInAnyCase", Caller, "smith", {1, 2, 4}},
                      SearchCase{"ClientNumberAsText", ClientNumber, "1", {1, 2, 3, 4}},
                      SearchCase{"ABlankMatchesFieldsNotFull", Caller, " ", {1, 2, 3, 4}},
                      SearchCase{"TheChargesAsTyped", TotalAmt, "12.5", {1, 2, 3, 4, 5}},
                      SearchCase{"NoHit", ToCompany, "zulu", {}}),
    [](const auto& param) { return std::string(param.param.name); });

struct TracerCase {
    const char* text;
    int job;  // 0: "No such record"
};

TEST_F(JobsrchTest, TracerJumpsToAJobNumberOrSaysNoSuchRecord) {
    // The text is read as a number and rounded to a whole one: 2.4 gives 2, and the tie 2.5 goes
    // to the even neighbour, also 2. Valid numbers run from 1 to 5, so 0 and 6 test both edges,
    // and "abc" counts as no valid number.
    const TracerCase cases[] = {{"0", 0},   {"-1", 0}, {"6", 0}, {"99999", 0}, {"abc", 0},
                                {"2.4", 2}, {"5", 5},  {"1", 1}, {" 3", 3},    {"2.5", 2}};
    const char* dests[] = {"", "ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"};
    show();
    for (const TracerCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string before = form().Korvnum.Caption();
        startSearch(Tracer, c.text);
        if (c.job == 0) {
            const tk::Dialog d = answer();
            EXPECT_EQ(d.text, "No such record");
            EXPECT_EQ(d.title, "Out of Range");
            EXPECT_EQ(form().Korvnum.Caption(), before);
            // A refused number leaves Next >> usable, while a successful jump disables it, since a
            // tracer number has no further matches to step to.
            EXPECT_TRUE(search().Nextbutton.Enabled());
        } else {
            EXPECT_FALSE(h.openMessage().has_value());
            expectShown(c.job, dests[c.job]);
            EXPECT_FALSE(search().Nextbutton.Enabled());
        }
    }
}

TEST_F(JobsrchTest, AHitIsShownAsAStoredJobWithItsClient) {
    show();
    startSearch(ToCompany, "bravo");
    expectShown(2, "BRAVO");
    EXPECT_EQ(form().Clientnobox.Text(), " 10");
    EXPECT_EQ(form().Billinglbl.Caption(), " 1");
    // The client file holds one client, yet this job carries client number 10. The name shown
    // therefore comes from the job record, padded to its 30 places.
    EXPECT_EQ(form().Clientname.Caption(), core::FixedText<30>("CLIENT OF BRAVO").str());
    EXPECT_EQ(form().Callernamebox.Text(), core::FixedText<18>("Smithers").str());
}

TEST_F(JobsrchTest, TheLastSearchTextIsOfferedAgain) {
    show();
    startSearch(Caller, "smith");
    // The list still stands on Caller, so Enter alone reopens the input box for the same field.
    h.run([this] { search().List1.SetFocus(); });
    h.press(dos::key::Enter);
    ASSERT_TRUE(h.openMessage().has_value());
    EXPECT_EQ(h.openMessage()->defaultText, "smith");
    EXPECT_EQ(h.openMessage()->title, "Job Record Search");
    EXPECT_EQ(h.openMessage()->text, "Please input search-string:");
    h.press(dos::key::Enter);  // the default taken as it is: a new search from job 1
    expectShown(1, "ALPHA");
}

TEST_F(JobsrchTest, AFileWithoutJobsHasNoMatches) {
    // Replaces the five jobs stored by the constructor, and has to happen before show() so that
    // the screen starts with no stored jobs and offers number 1.
    jobs({});
    show();
    startSearch(Caller, "smith");
    expectNoMoreMatches();
    EXPECT_EQ(form().Korvnum.Caption(), " 1");
    EXPECT_EQ(app().NewJobFlag, 1);
}

TEST_F(JobsrchTest, TheShownJobCanBeCorrectedAndTheSearchGoesOn) {
    show();
    startSearch(Caller, "smith");
    expectShown(1, "ALPHA");
    // The operator works on the main form, then comes back to the search.
    const auto [r, c] = where("ALPHA", 7);  // the destination box, not the client name
    h.click(r, c);
    ASSERT_TRUE(form().destnamebox.HasFocus());
    h.press(dos::key::Home);
    h.type("NEW ");
    h.press(dos::key::alt('A'));
    EXPECT_EQ(korvtest::jobAt(dayFile(), 1).DestName.trimmed(), "NEW ALPHA");
    // The size is still five records, which shows that the correction was written over job 1 and
    // not appended as a sixth job.
    EXPECT_EQ(dayFile().size(), 5 * core::JobRecord::kSize);
    h.press(dos::key::alt('S'));
    ASSERT_TRUE(search().Visible());
    // Saving on the main form does not disturb the search position: Next goes on from job 1 to job
    // 2.
    next();
    expectShown(2, "BRAVO");
}

TEST_F(JobsrchTest, AJobThatCannotBeReadIsReported) {
    show();
    h.press(dos::key::alt('S'));
    // The search is opened before the fault is set, so the failing read is the one for the first
    // job and not one made while opening the form.
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
    startSearch(Caller, "smith");
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Error accessing Drive C:");
    EXPECT_EQ(d.title, "Error!");
    EXPECT_EQ(form().Korvnum.Caption(), " 6");
    // The next step reopens the file and tries that job again.
    next();
    // The failed job is not skipped: job 1 is tried again and shown, although Next normally moves
    // on to a later job.
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_EQ(form().Korvnum.Caption(), " 1");
}

TEST_F(JobsrchTest, EscInTheListAndExitCloseTheSearch) {
    show();
    h.press(dos::key::alt('S'));
    h.press(dos::key::Esc);
    EXPECT_FALSE(searchOpen());
    h.press(dos::key::alt('S'));
    ASSERT_TRUE(searchOpen());
    h.press(dos::key::alt('X'));
    EXPECT_FALSE(searchOpen());
    EXPECT_TRUE(form().Visible());
    // After a search the focus is on Next >>; Esc closes the search there too.
    startSearch(Caller, "smith");
    ASSERT_TRUE(search().Nextbutton.HasFocus());
    h.press(dos::key::Esc);
    EXPECT_FALSE(searchOpen());
    expectShown(1, "ALPHA");
}

TEST_F(JobsrchTest, AnEmptyAnswerStartsNoSearch) {
    show();
    // No earlier search has left a default text, so Enter returns an empty answer. The form stays
    // on new job 6 and no message appears.
    startSearch(Caller, "");
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_EQ(form().Korvnum.Caption(), " 6");
    EXPECT_EQ(app().NewJobFlag, 1);
}

TEST_F(JobsrchTest, TheMainMenusAreReachedFromTheKeyboardWithTheSearchInFront) {
    show();
    startSearch(Caller, "smith");
    expectShown(1, "ALPHA");
    ASSERT_EQ(tk::activeForm(), &search());
    // Print This Job prints the main form with the hit on it; the search stays in front.
    choose('F', 'P');
    EXPECT_NE(h.printed("LPT1").find("ALPHA"), std::string::npos) << h.printed("LPT1");
    EXPECT_TRUE(searchOpen());
    EXPECT_EQ(tk::activeForm(), &search());
    next();
    expectShown(2, "BRAVO");
    // File > Exit ends the program with the search still open.
    choose('F', 'X');
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(tk::isLoaded<Jobsrch>());
}

}  // namespace
