// Reports > Courier: Courier.RPT, the courier table, the Courrpt window and its printing.
#include "billing/courier_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/reports_menu.h"
#include "ledger/courier_table.h"
#include "tests/billing/reports_fixture.h"

namespace {

using reportstest::courierJob;
using reportstest::padded;

// The name is padded to 15 characters and the label follows with no separator of its own. job is
// the place of the job in the day file, counted from 1.
std::string rateMissing(const std::string& courier, int job) {
    return "Rate missing on job done by " + padded(courier, 15) +
           "Tracer #: " + std::to_string(job);
}

// The name fills 15 columns and 11 blanks follow, so the sum begins at column 27 of the list line.
std::string listLine(const std::string& courier, const std::string& sum) {
    return padded(courier, 15) + std::string(11, ' ') + sum;
}

class CourierReportTest : public reportstest::BillingTest {
  protected:
    void start() {
        h.start([] { billing::ShowCourierReport(); });
    }
    // Copies the list's lines in the order shown, so that a whole table can be compared at once,
    // order included.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        const Courrpt& f = tk::form<Courrpt>();
        for (int i = 0; i < f.List1.ListCount(); ++i) {
            out.push_back(f.List1.List(i));
        }
        return out;
    }
    // isLoaded is asked first, so form<Courrpt>() is reached only for a window that is loaded.
    bool windowShown() const { return tk::isLoaded<Courrpt>() && tk::form<Courrpt>().Visible(); }
};

// The courier table: upper-case comparison with the first spelling kept, a blank name as a
// courier of its own sorting first, alphabetical order without regard to case.
struct TableCase {
    const char* name;
    std::vector<core::JobRecord> jobs;
    // In the order in which the boxes come up, which is the order of the jobs.
    std::vector<std::string> rateMessages;
    // Must not be empty, because the test takes its front().
    std::vector<std::string> lines;
};

class CourierTableTest : public CourierReportTest,
                         public ::testing::WithParamInterface<TableCase> {};

TEST_P(CourierTableTest, ListsOneLinePerCourier) {
    const TableCase& c = GetParam();
    dayFileInUse(c.jobs);
    start();
    // The rate messages all come before the window opens, so they are answered first; a box still
    // open after the loop is one the case did not expect.
    for (const std::string& text : c.rateMessages) {
        answer(text, "No Rate", dos::key::Enter);
    }
    ASSERT_FALSE(h.openMessage().has_value());
    ASSERT_TRUE(windowShown());
    EXPECT_EQ(listed(), c.lines);
    // Checks the screen itself, since listed() reads only the contents of the list.
    EXPECT_TRUE(h.shows(c.lines.front()));
}

// Smith: 10 + 12.50 + 5 = 27.50; the blank rate of job 3 brings a message and adds nothing. A rate
// of "0" counts as missing too, yet Jones keeps a line of $0.00. " Smith" with a leading blank is
// a courier apart from "Smith" and sorts ahead of "adams". The two spellings of the quoted name
// join as 4 + 1 = 5 under the first one.
INSTANTIATE_TEST_SUITE_P(
    Couriers, CourierTableTest,
    ::testing::Values(TableCase{"SmithAndSMITH",
                                {courierJob("Smith", "10"), courierJob("Smith", "12.50"),
                                 courierJob("Smith", ""), courierJob("SMITH", "5")},
                                {rateMissing("Smith", 3)},
                                {listLine("Smith", "$27.50")}},
                      TableCase{
                          "EmptyNameSortsFirst",
                          {courierJob("Jones", "4"), courierJob("", "3"), courierJob("", "2.25")},
                          {},
                          {listLine("", "$5.25"), listLine("Jones", "$4.00")}},
                      TableCase{"AlphabeticalWithoutCase",
                                {courierJob("Smith", "1"), courierJob("adams", "2"),
                                 courierJob("Jones", "0"), courierJob(" Smith", "3")},
                                {rateMissing("Jones", 3)},
                                {listLine(" Smith", "$3.00"), listLine("adams", "$2.00"),
                                 listLine("Jones", "$0.00"), listLine("Smith", "$1.00")}},
                      // A double quote in a name does not cut the name short.
                      TableCase{"QuoteInName",
                                {courierJob("O\"NEIL, PAT", "4"), courierJob("o\"neil, pat", "1")},
                                {},
                                {listLine("O\"NEIL, PAT", "$5.00")}}),
    [](const auto& param) { return std::string(param.param.name); });

// Each line holds the name padded to 15 and the rate padded to 8, both in quotes, then the job
// number without quotes. A blank rate is written as eight blanks, not as zero, and its job still
// gets a line.
TEST_F(CourierReportTest, WritesCourierRptOneLinePerJob) {
    dayFileInUse({courierJob("Smith", "10"), courierJob("adams", "")});
    start();
    answer(rateMissing("adams", 2), "No Rate", dos::key::Enter);
    EXPECT_EQ(h.dir().read("Courier.RPT"),
              "\"Smith          \",\"10      \",1\r\n"
              "\"adams          \",\"        \",2\r\n");
}

TEST_F(CourierReportTest, NoJobsInCurrentFile) {
    // An open day file without jobs and no open day file at all must end the same way.
    for (bool fileOpen : {true, false}) {
        SCOPED_TRACE(fileOpen);
        // Each pass has a harness of its own, so files and messages of the first cannot be seen by
        // the second.
        korvtest::Harness run;
        korvtest::ProgramState::reset();
        if (fileOpen) {
            core::mainJobFile().open("05-01-95.KRV");
        }
        run.start([] { billing::ShowCourierReport(); });
        ASSERT_TRUE(run.openMessage().has_value());
        EXPECT_EQ(run.openMessage()->text, "No Jobs in current file");
        EXPECT_EQ(run.openMessage()->title, "No Data");
        run.press(dos::key::Enter);
        EXPECT_FALSE(run.running());
        EXPECT_FALSE(tk::isLoaded<Courrpt>());
        EXPECT_EQ(run.dir().read("Courier.RPT"), "");
        // The file is created even though there is no job to write into it.
        EXPECT_TRUE(run.dir().exists("Courier.RPT"));
        core::mainJobFile().close();
    }
}

// 499 couriers are listed and the 500th ends the report. The limit counts couriers and not jobs:
// the lower case has 500 jobs and still passes.
TEST_F(CourierReportTest, FiveHundredCouriersAreTooMany) {
    for (int couriers : {499, 500}) {
        SCOPED_TRACE(couriers);
        std::vector<core::JobRecord> jobs;
        for (int i = 1; i <= couriers; ++i) {
            jobs.push_back(courierJob("C" + std::to_string(i), "1"));
        }
        // Differs from "C1" only in case, so it adds to that courier instead of making a new one,
        // even when the table holds 499.
        jobs.push_back(courierJob("c1", "1"));  // a known courier after the last new one
        korvtest::Harness run;
        core::resetAppState();
        core::mainJobFile().close();
        {
            core::JobDataFile f;
            f.open("05-01-95.KRV");
            for (std::size_t i = 0; i < jobs.size(); ++i) {
                // Record numbers start at 1, while the vector starts at 0.
                f.write(static_cast<int>(i + 1), jobs[i]);
            }
        }
        core::mainJobFile().open("05-01-95.KRV");
        // Set by hand to match the records just written, 500 or 501 of them.
        core::appState().JobCount = static_cast<std::int16_t>(jobs.size());
        run.start([] { billing::ShowCourierReport(); });
        if (couriers == 499) {
            EXPECT_FALSE(run.openMessage().has_value());
            ASSERT_TRUE(tk::isLoaded<Courrpt>());
            EXPECT_EQ(tk::form<Courrpt>().List1.ListCount(), 499);
            EXPECT_EQ(tk::form<Courrpt>().List1.List(0), listLine("C1", "$2.00"));
        } else {
            ASSERT_TRUE(run.openMessage().has_value());
            EXPECT_EQ(run.openMessage()->text, "Too many records, aborting");
            EXPECT_EQ(run.openMessage()->title, "Aborting");
            run.press(dos::key::Enter);
            EXPECT_FALSE(run.running());
            EXPECT_FALSE(tk::isLoaded<Courrpt>());
        }
        core::mainJobFile().close();
    }
}

// The printed lines are those of the list, in its order and set in by four blanks. 1234.5 prints
// as $1234.50, without a thousands separator.
TEST_F(CourierReportTest, PrintsTheListUnderItsHeadings) {
    dayFileInUse({courierJob("Smith", "1234.5"), courierJob("adams", "2")});
    start();
    ASSERT_TRUE(windowShown());
    h.press(dos::key::alt('P'));
    // Printing leaves the window open; it takes a key of its own to close it.
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(h.printed("LPT1"),
              reportstest::lines(
                  {"", "", "", "", "    Courier Report for: 05-01-95.KRV", "",
                   "    Courier Name:             Amount:", "    " + std::string(40, '-'),
                   "    " + listLine("adams", "$2.00"), "    " + listLine("Smith", "$1234.50")}));
    h.press(dos::key::Esc);  // Esc closes the window from the buttons too
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(tk::isLoaded<Courrpt>());
}

class CourierCloseTest : public CourierReportTest, public ::testing::WithParamInterface<int> {};

TEST_P(CourierCloseTest, EscOnTheListAndExitCloseTheWindow) {
    dayFileInUse({courierJob("Smith", "1")});
    start();
    ASSERT_TRUE(windowShown());
    // The list has the focus when the window opens, so the Esc of this test arrives there and not
    // at a button.
    EXPECT_TRUE(tk::form<Courrpt>().List1.HasFocus());
    h.press(GetParam());
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(tk::isLoaded<Courrpt>());
}

INSTANTIATE_TEST_SUITE_P(Keys, CourierCloseTest,
                         ::testing::Values(static_cast<int>(dos::key::Esc), dos::key::alt('X')));

// The text is the one the billing report shows for a printer that is not ready, but under the
// title "Error!", and here the operator returns to the window instead of ending the report.
TEST_F(CourierReportTest, PrinterNotReadyKeepsTheWindowOpen) {
    printerNotReady();
    dayFileInUse({courierJob("Smith", "1")});
    start();
    h.press(dos::key::alt('P'));
    answer(reportstest::kNotReady, "Error!", dos::key::Enter);
    EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{reportstest::kPrinterTone}));
    EXPECT_TRUE(windowShown());
    h.press(dos::key::alt('X'));
    EXPECT_FALSE(tk::isLoaded<Courrpt>());
}

// Each Alt+P prints a full copy with headings of its own and a form feed at its end, so two
// presses give exactly the same bytes twice.
TEST_F(CourierReportTest, TrayPrinterEndsTheSheetOfEachPrint) {
    trayPrinter();
    dayFileInUse({courierJob("Smith", "1")});
    start();
    h.press(dos::key::alt('P'));
    h.press(dos::key::alt('P'));
    const std::string once =
        reportstest::lines({"", "", "", "", "    Courier Report for: 05-01-95.KRV", "",
                            "    Courier Name:             Amount:", "    " + std::string(40, '-'),
                            "    " + listLine("Smith", "$1.00")}) +
        "\f";
    EXPECT_EQ(h.printed("LPT1"), once + once);
}

// A failure while Courier.RPT is written: the disk's message and no window.
struct WriteFailure {
    dos::ErrorKind kind;
    std::string text;
    // The tones heard after the "start" box only; an empty list demands silence.
    std::vector<dos::VirtualConsole::Tone> tones;
};

class CourierWriteFailureTest : public CourierReportTest,
                                public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(CourierWriteFailureTest, ShowsTheDiskMessage) {
    const WriteFailure& c = GetParam();
    // The rate is blank on purpose: a report that went on after the failed write would show the
    // rate message, and the count at the end would be 3.
    dayFileInUse({courierJob("Smith", "")});
    h.start([] {
        tk::MsgBox("start");  // the fault is armed while this box waits
        billing::ShowCourierReport();
    });
    dos::failNext(dos::FileOp::Write, c.kind);
    // Drops whatever sounded up to now, so the comparison below sees only the tones of the
    // failure.
    h.clearTones();
    h.press(dos::key::Enter);
    answer(c.text, "Error!", dos::key::Enter);
    EXPECT_EQ(h.tones(), c.tones);
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(tk::isLoaded<Courrpt>());
    EXPECT_EQ(h.messages().size(), 2u);  // no rate message either
}

// Only the full disk beeps; the other two kinds share one message and make no sound.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CourierWriteFailureTest,
    ::testing::Values(
        WriteFailure{
            dos::ErrorKind::DiskFull, "Not enough space on Drive C:", {reportstest::kBeep}},
        WriteFailure{dos::ErrorKind::DeviceIO, "Error accessing Drive C:", {}},
        WriteFailure{dos::ErrorKind::PathFileAccess, "Error accessing Drive C:", {}}));

}  // namespace
