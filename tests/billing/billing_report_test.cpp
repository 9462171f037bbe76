// Reports > Billing: the printed summary of BILLING.RPT, its zone steps, pages and failures.
#include "billing/billing_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/courier_report.h"
#include "billing/reports_menu.h"
#include "core/job_data_file.h"
#include "tests/billing/reports_fixture.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/print_jobs.h"
#include "toolkit/toolkit.h"

namespace {

using reportstest::count;
using reportstest::padded;
using reportstest::summaryLine;

const std::string kReady = "Please insert paper and be sure printer is connected.";
const std::string kNextPage =
    "     When current page done\rInsert new page and press [ENTER]\r    or press Cancel to  quit";
// Two blanks and 70 dashes; the same rule stands under the column heads and above the totals.
const std::string kRule = "  " + std::string(70, '-');

// Nine lines: four blank ones, the title, a blank, the column heads, the rule and a last blank.
// The date is literal text, so the comparisons hold only while the report prints 05-01-1995.
std::vector<std::string> header() {
    return {"",
            "",
            "",
            "",
            "       Billing Report" + std::string(21, ' ') + "     Date: 05-01-1995",
            "",
            "   Client name/Total Chg.:   Total Air:    Courier:      Total Agent:",
            kRule,
            ""};
}

// A printed line holding each text at its column (from 1), blanks between.
std::string placed(std::string start, const std::vector<std::pair<int, std::string>>& parts) {
    std::string line = std::move(start);
    for (const auto& [col, text] : parts) {
        // resize pads with blanks up to the column before col, but it also cuts a line that is
        // already longer. Parts must come in rising columns and each must end before the next
        // begins: "$12.50" at column 20 fills 20 to 25, then the line grows to 31 characters and
        // the next amount begins at 32.
        line.resize(static_cast<std::size_t>(col - 1), ' ');
        line += text;
    }
    return line;
}

// Builds three printed lines: the name with date and invoice number, the amounts, and a blank.
// amounts must hold four texts in the order total, airline, courier, agent, because they are
// indexed without a check. The fixed columns suit only amounts short enough to push nothing along;
// wider ones are tested by column in AmountsStandInTheirZones.
std::vector<std::string> entry(const std::string& client, int invoice,
                               const std::vector<std::string>& amounts) {
    return {
        "   " + padded(client, 30) + "   Date: 05-01-1995   Invoice # " + std::to_string(invoice),
        placed("", {{20, amounts[0]}, {32, amounts[1]}, {45, amounts[2]}, {59, amounts[3]}}), ""};
}

// Takes the same four amounts at the same columns as entry. The label is 10 characters long, so
// placed pads it to 19 before the first amount.
std::string totalsLine(const std::vector<std::string>& amounts) {
    return placed("   Totals:",
                  {{20, amounts[0]}, {32, amounts[1]}, {45, amounts[2]}, {59, amounts[3]}});
}

// The two vectors must be different ones, since vector::insert may not take its range from the
// vector it grows.
void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Where each "$" of a line begins (columns from 1).
std::vector<int> dollarColumns(const std::string& line) {
    std::vector<int> cols;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '$') {
            cols.push_back(static_cast<int>(i) + 1);
        }
    }
    return cols;
}

// A test puts BILLING.RPT in place and then calls start(), which takes the report past its first
// message; it has then either ended or is waiting at the next one.
class BillingReportTest : public reportstest::BillingTest {
  protected:
    void start() {
        h.start([] { billing::PrintBillingReport(); });
        // This box counts in h.messages(), so a run that asks nothing else ends with a size of 1.
        answer(kReady, "Ready Printer", dos::key::Enter);
    }
    std::string printed() const { return h.printed("LPT1"); }
};

// The extra decimals of 100.0001 vanish in print, in the entry as $100.00 and in the total: 12.5 +
// 100.0001 = 112.5001 gives $112.50.
TEST_F(BillingReportTest, PrintsHeaderEntriesAndTotalsToTheColumn) {
    h.dir().write("BILLING.RPT", summaryLine("ACME", "12.5", "10", "2.5", "0", 7) +
                                     summaryLine("BETA", "100.0001", "60.25", "39.75", "0", 8));
    start();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.messages().size(), 1u);
    std::vector<std::string> expected = header();
    append(expected, entry("ACME", 7, {"$12.50", "$10.00", "$2.50", "$0.00"}));
    append(expected, entry("BETA", 8, {"$100.00", "$60.25", "$39.75", "$0.00"}));
    append(expected, {"", kRule, totalsLine({"$112.50", "$70.25", "$42.25", "$0.00"})});
    EXPECT_EQ(printed(), reportstest::lines(expected));
}

// A longer amount pushes the ones after it a zone to the right.
struct ZoneCase {
    const char* name;
    const char* total;
    const char* air;
    std::vector<int> columns;  // where total, airline, courier and agent begin
};

class BillingReportZoneTest : public BillingReportTest,
                              public ::testing::WithParamInterface<ZoneCase> {};

// Courier and agent are the same short amounts in each case, so only the lengths of the total and
// the airline amount can move a column.
TEST_P(BillingReportZoneTest, AmountsStandInTheirZones) {
    const ZoneCase& c = GetParam();
    h.dir().write("BILLING.RPT", summaryLine("ACME", c.total, c.air, "2.5", "1", 1));
    start();
    const std::string text = printed();
    // "Invoice # 1" and its CR LF are 13 characters, so this is the first character of the amounts
    // line, and the columns counted from it are those of the printed line.
    const std::size_t entry = text.find("Invoice # 1\r\n") + 13;
    const std::string line2 = text.substr(entry, text.find("\r\n", entry) - entry);
    EXPECT_EQ(dollarColumns(line2), c.columns) << line2;
    // The totals line follows the same rule.
    const std::size_t totals = text.find("   Totals:");
    // Stops the test here when the line is absent, because substr throws when it is given npos as
    // its start.
    ASSERT_NE(totals, std::string::npos);
    const std::string sums = text.substr(totals, text.find("\r\n", totals) - totals);
    // With one entry in the file the sums equal its amounts, so the same columns are expected.
    EXPECT_EQ(dollarColumns(sums), c.columns) << sums;
}

// The columns fit zones that begin at 29, 43, 57 and 71. "$9999.99" from column 20 ends at 27, so
// the airline amount stays in the zone at 29 and begins at 32. "$12345.67" ends at 28, leaving the
// next position already at 29, so the airline amount goes on to the zone at 43 and begins at 46.
// "$1234567.50" from 32 ends at 42 and in the same way sends the courier amount on to 59.
INSTANTIATE_TEST_SUITE_P(
    Amounts, BillingReportZoneTest,
    ::testing::Values(ZoneCase{"BelowTenThousand", "9999.99", "10", {20, 32, 45, 59}},
                      ZoneCase{"TwelveThousand", "12345.67", "10", {20, 46, 59, 73}},
                      ZoneCase{"Zero", "0", "0", {20, 32, 45, 59}},
                      ZoneCase{"LongAirline", "5", "1234567.5", {20, 32, 59, 73}}),
    [](const auto& param) { return std::string(param.param.name); });

// Calls the line formatter directly, without a report run. 0.125 is an exact half even in binary,
// so $0.13 shows that halves go up and not to the even cent. 2.005 as a plain double lies just
// below the half and would give $2.00.
TEST(BillingReportLines, AmountsWithMoreDecimalsRoundInTheMasks) {
    billing::reports::InvoiceSummary s;
    s.total = 12.345;
    s.airline = 0.125;
    s.courier = 2.005;
    s.agent = 0;
    const std::string line = billing::billingReportEntryLine2(s);
    EXPECT_NE(line.find("$12.35"), std::string::npos) << line;
    EXPECT_NE(line.find("$0.13"), std::string::npos) << line;
    EXPECT_NE(line.find("$2.01"), std::string::npos) << line;  // fixed point: 2.005 exactly
}

// A file that exists but is empty is a valid report of no entries, unlike a missing one, which
// warns.
TEST_F(BillingReportTest, EmptyFilePrintsHeaderRuleAndZeroTotals) {
    h.dir().write("BILLING.RPT", "");
    start();
    std::vector<std::string> expected = header();
    append(expected, {"", kRule, totalsLine({"$0.00", "$0.00", "$0.00", "$0.00"})});
    EXPECT_EQ(printed(), reportstest::lines(expected));
}

// The page question after every 15th entry: OK gives a fresh header, Cancel ends without totals.
struct PageCase {
    // Must be at least 15, or the page question that the test answers would not come.
    int entries;
    int answerKey;
};

class BillingReportPageTest : public BillingReportTest,
                              public ::testing::WithParamInterface<PageCase> {};

TEST_P(BillingReportPageTest, AsksAfterFifteenEntries) {
    const PageCase& c = GetParam();
    std::string file;
    for (int i = 1; i <= c.entries; ++i) {
        // A total and an airline amount of 1 in each entry make those two sums equal the number of
        // entries.
        file += summaryLine("CLIENT " + std::to_string(i), "1", "1", "0", "0", i);
    }
    h.dir().write("BILLING.RPT", file);
    start();
    ASSERT_EQ(count(printed(), "Invoice #"), 15u);  // the question waits after the 15th
    EXPECT_EQ(count(printed(), "Billing Report"), 1u);
    answer(kNextPage, "Continue?", c.answerKey);
    EXPECT_FALSE(h.running());
    // "Ready Printer" and one page question; the entries after the 15th are too few to bring a
    // second.
    EXPECT_EQ(h.messages().size(), 2u);

    const bool cancelled = c.answerKey == dos::key::Esc;
    const std::vector<std::string> amounts = {"$1.00", "$1.00", "$0.00", "$0.00"};
    std::vector<std::string> expected = header();
    // The first page is the same in each case, so the bound is 15 and not c.entries.
    for (int i = 1; i <= 15; ++i) {
        append(expected, entry("CLIENT " + std::to_string(i), i, amounts));
    }
    if (!cancelled) {
        append(expected, header());
        // With 15 entries this loop adds nothing: the question comes even though no entry follows,
        // and the second page holds only its header and the totals.
        for (int i = 16; i <= c.entries; ++i) {
            append(expected, entry("CLIENT " + std::to_string(i), i, amounts));
        }
        // The totals run on over the page break: 16 entries give $16.00, not the $1.00 of the
        // second page alone.
        const std::string sum = "$" + std::to_string(c.entries) + ".00";
        append(expected, {"", kRule, totalsLine({sum, sum, "$0.00", "$0.00"})});
    }
    EXPECT_EQ(printed(), reportstest::lines(expected));
}

INSTANTIATE_TEST_SUITE_P(Pages, BillingReportPageTest,
                         ::testing::Values(PageCase{15, dos::key::Enter},
                                           PageCase{16, dos::key::Enter},
                                           PageCase{16, dos::key::Esc}));

TEST_F(BillingReportTest, TrayPrinterEndsEachPageWithoutAsking) {
    trayPrinter();
    std::string file;
    for (int i = 1; i <= 16; ++i) {
        file += summaryLine("CLIENT " + std::to_string(i), "1", "1", "0", "0", i);
    }
    h.dir().write("BILLING.RPT", file);
    start();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.messages().size(), 1u);  // "Ready Printer" only
    const std::vector<std::string> amounts = {"$1.00", "$1.00", "$0.00", "$0.00"};
    std::vector<std::string> page1 = header();
    for (int i = 1; i <= 15; ++i) {
        append(page1, entry("CLIENT " + std::to_string(i), i, amounts));
    }
    std::vector<std::string> page2 = header();
    append(page2, entry("CLIENT 16", 16, amounts));
    append(page2, {"", kRule, totalsLine({"$16.00", "$16.00", "$0.00", "$0.00"})});
    // Each page, the last one included, ends with a form feed right after its last line.
    EXPECT_EQ(printed(), reportstest::lines(page1) + "\f" + reportstest::lines(page2) + "\f");
}

// The file is looked for only after the printer question, and the warning comes before even the
// header is printed.
TEST_F(BillingReportTest, MissingFileWarnsAndPrintsNothing) {
    start();
    answer("Report file [BILLING.RPT] missing", "WARNING", dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(printed(), "");
}

TEST_F(BillingReportTest, PrinterNotReadyAborts) {
    printerNotReady();
    // The report file is there, so the abort can come only from the printer.
    h.dir().write("BILLING.RPT", summaryLine("ACME", "1", "1", "0", "0", 1));
    start();
    answer(reportstest::kNotReady, "Aborting", dos::key::Enter);
    EXPECT_FALSE(h.running());
    // Comparing the whole vector also proves that the tone sounds just once.
    EXPECT_EQ(h.tones(), (std::vector<dos::VirtualConsole::Tone>{reportstest::kPrinterTone}));
}

TEST_F(BillingReportTest, UnreadableFileShowsTheDriveMessage) {
    h.dir().write("BILLING.RPT", summaryLine("ACME", "1", "1", "0", "0", 1));
    // The report runs behind a box of its own instead of through start(), which would leave no
    // moment to arm the fault before the report begins.
    h.start([] {
        tk::MsgBox("start");  // the fault is armed while this box waits
        billing::PrintBillingReport();
    });
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
    h.press(dos::key::Enter);
    answer(kReady, "Ready Printer", dos::key::Enter);
    answer("Error accessing Drive C:", "Error!", dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(printed(), reportstest::lines(header()));  // the header before the first read
}

}  // namespace

namespace {

// Reports > Billing over a BILLING.RPT whose last line is cut (the report ends there, without a
// message), then Reports > Courier: the billing report's run is delivered when it ends, and the
// courier report is a run of its own, on a pipe: port (a job each) and a pdf: port (a whole
// file each, no temporary left behind).
class ReportThenCourierTest : public BillingReportTest,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(ReportThenCourierTest, EachReportIsARunOfItsOwn) {
    const bool pdf = GetParam();
    // Only the pdf: half needs the tool; the pipe half runs without it.
    if (pdf && !korvtest::canReadPdfs()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const korvtest::PdfPages pages(pdf);
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = pdf ? "pdf:out" : korvtest::loggingQueue();
    h.machine().configure(config);
    // The second line breaks off inside its first quoted field, so ACME is the only entry that can
    // be printed.
    h.dir().write("BILLING.RPT", summaryLine("ACME", "10", "1", "2", "3", 41) + "\"OTHER   ");
    dayFileInUse({reportstest::courierJob("Smith", "4")});
    h.start([] {
        billing::PrintBillingReport();
        billing::ShowCourierReport();
    });
    answer(kReady, "Ready Printer", dos::key::Enter);
    // Had the cut line raised a message, that box would now be waiting and the courier window
    // would not be loaded.
    ASSERT_TRUE(tk::isLoaded<Courrpt>());  // the report ended without a message
    h.press(dos::key::alt('P'));
    h.press(dos::key::Esc);
    EXPECT_FALSE(h.running());
    if (pdf) {
        // "-" sorts before ".", so the second run's file, with "-2", is names[0] and the first
        // run's is names[1]. Comparing the whole list also shows that no other file is left in the
        // directory.
        const std::vector<std::string> names = korvtest::namesIn(h.dir() / "out");
        ASSERT_EQ(names, (std::vector<std::string>{"LPT1-1995-05-01-093000-2.pdf",
                                                   "LPT1-1995-05-01-093000.pdf"}));
        const std::string report = korvtest::pdfText(h.dir() / "out" / names[1]);
        const std::string courier = korvtest::pdfText(h.dir() / "out" / names[0]);
        EXPECT_NE(report.find("Billing Report"), std::string::npos);
        EXPECT_EQ(report.find("Courier Report"), std::string::npos);
        EXPECT_NE(courier.find("Courier Report for: 05-01-95.KRV"), std::string::npos);
        EXPECT_EQ(courier.find("Billing Report"), std::string::npos);
    } else {
        const std::vector<std::string> jobs = korvtest::jobsOf(h.dir().read("jobs.txt"));
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_NE(jobs[0].find("Invoice # 41"), std::string::npos);
        EXPECT_EQ(jobs[0].find("Courier Report"), std::string::npos);
        // Four CR LF pairs are 8 characters and the indented title is 23, which makes 31. Matching
        // from position 0 shows that nothing of the billing report comes ahead in this job.
        EXPECT_EQ(jobs[1].substr(0, 31), "\r\n\r\n\r\n\r\n    Courier Report for:");
    }
    core::mainJobFile().close();
}

INSTANTIATE_TEST_SUITE_P(Ports, ReportThenCourierTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Pdf" : "Pipe"); });

}  // namespace
