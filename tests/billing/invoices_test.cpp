// The invoices of a billing run as the printer receives them, line by line, and what the run
// leaves in BILLING.RPT and korv1.inv.
#include <string>
#include <vector>

#include "billing_run_fixture.h"

namespace {

using billingtest::BillingTest;
using billingtest::job;
using billingtest::padded;

// The trailing blanks belong to the message. The tests compare the whole text, so they must not be
// trimmed.
const std::string kNotReady = " Printer is not Ready - Check and try again.  ";
// This part begins and ends with a line break and is placed between a failure text and the name of
// the file that holds the unprinted output.
const std::string kKeptIn = "\rWhat was not printed is kept in\r";
// The rule under the heading and above the total. Its two extra hyphens tell it from the rule that
// ends a page to be continued.
const std::string kHyphens72 = "   " + std::string(72, '-');
// The rule that ends a full page whose invoice goes on to another sheet, with no total under it.
const std::string kHyphens70 = "   " + std::string(70, '-');
const std::string kHeading =
    "   Job Date:  Ref/Job:       To:                               Charge:";

// Builds the expected job line from its fields. The amount is right-aligned in 10 characters, so
// "$45.50" gets four blanks in front. It may not be longer than 10, because the subtraction is
// unsigned.
std::string jobLineFor(const std::string& date, const std::string& ref, const std::string& dest,
                       const std::string& amount) {
    std::string line = "   " + date + "   " + padded(ref, 13) + "  " + padded(dest, 30);
    return line + std::string(10 - amount.size(), ' ') + amount;
}

// The amount ends in the same column as on the job lines: 42 blanks, 15 characters of text and a
// field of 12 make 69. An amount may have at most 12 characters.
std::string totalLine(const std::string& amount) {
    return std::string(42, ' ') + "Total Charges: " + std::string(12 - amount.size(), ' ') + amount;
}

// Checks the 17 header lines of a page starting at lines[at].
void expectHeader(const std::vector<std::string>& lines, std::size_t at, const std::string& client,
                  const std::string& invoice, const std::string& page) {
    // The check guards the indexing below. A failed ASSERT leaves this helper but not the test
    // that called it.
    ASSERT_GE(lines.size(), at + 17);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(lines[at + i], "") << "line " << at + i + 1;
    }
    // Three blanks, the 30 characters of the name and this gap of 23 make 56, which puts the
    // right-hand block at column 57.
    const std::string gap(23, ' ');
    // The date is that of the run, not of a job. Invoice and page numbers are passed in with their
    // leading blank, as in " 0".
    EXPECT_EQ(lines[at + 9], "   " + padded(client, 30) + gap + "Date: 05-01-1995");
    EXPECT_EQ(lines[at + 10],
              "   " + padded(client + " STREET", 30) + gap + "Invoice #:" + invoice);
    EXPECT_EQ(lines[at + 11], "   " + padded(client + " CITY", 30) + gap + "Page #   :" + page);
    // The right-hand block starts at column 57, the numbers with their blank at 67.
    EXPECT_EQ(lines[at + 10].substr(56, 10), "Invoice #:");
    EXPECT_EQ(lines[at + 11].substr(66, 1), " ");
    for (std::size_t i = 12; i < 15; ++i) {
        EXPECT_EQ(lines[at + i], "") << "line " << at + i + 1;
    }
    EXPECT_EQ(lines[at + 15], kHeading);
    EXPECT_EQ(lines[at + 16], kHyphens72);
}

// Checks count lines from index from onwards, after making sure that they exist, so a short page
// fails here instead of being read past its end.
void expectEmpty(const std::vector<std::string>& lines, std::size_t from, std::size_t count) {
    ASSERT_GE(lines.size(), from + count);
    for (std::size_t i = from; i < from + count; ++i) {
        EXPECT_EQ(lines[i], "") << "line " << i + 1;
    }
}

// Equal jobs of one client make the line count of an invoice depend on n alone.
std::vector<core::JobRecord> many(const std::string& client, int n, const std::string& total) {
    return std::vector<core::JobRecord>(static_cast<std::size_t>(n), job(client, total));
}

TEST_F(BillingTest, OnePageInvoiceToTheColumn) {
    day("05-01-95.KRV", {job("ACME FREIGHT", "45.50"), job("ACME FREIGHT", "12", 1, "PIER 9")});
    day("05-02-95.KRV", {job("ACME FREIGHT", "100")});
    begin({"05-01-95.KRV", "05-02-95.KRV"});
    answerInvoiceFor("ACME FREIGHT", 'Y');
    expectTotals(" 1", " 157.5");

    const std::vector<std::string> lines = printedLines();
    // A sheet with the footer has 54 lines: 17 of header, 35 for jobs and 2 of footer.
    ASSERT_EQ(lines.size(), 54u);
    expectHeader(lines, 0, "ACME FREIGHT", " 0", " 1");
    EXPECT_EQ(lines[17], jobLineFor("05-01-95", "R-ACM", "DOCKS", "$45.50"));
    EXPECT_EQ(lines[18], jobLineFor("05-01-95", "R-ACM", "PIER 9", "$12.00"));
    EXPECT_EQ(lines[19], jobLineFor("05-02-95", "R-ACM", "DOCKS", "$100.00"));
    // Under the heading: date 4-11, reference 15-27, destination 30-59, amount 60-69.
    EXPECT_EQ(lines[17].substr(3, 8), "05-01-95");
    EXPECT_EQ(lines[17].substr(14, 5), "R-ACM");
    EXPECT_EQ(lines[17].substr(29, 5), "DOCKS");
    EXPECT_EQ(lines[17].substr(59, 10), "    $45.50");
    // Three jobs leave 32 of the 35 job lines empty, so the footer stands at the same place
    // however few jobs there are.
    expectEmpty(lines, 20, 32);
    EXPECT_EQ(lines[52], kHyphens72);  // printer line 53
    EXPECT_EQ(lines[53], totalLine("$157.50"));
    EXPECT_EQ(lines[53].substr(57, 12), "     $157.50");

    // The three jobs each carry 1.25 and 2, which add up to the 3.75 and 6 here. The number at the
    // end is the invoice number, and the total has no trailing zero.
    EXPECT_EQ(h.dir().read("BILLING.RPT"),
              "\"" + padded("ACME FREIGHT", 30) + "\",157.5,3.75,6,0,\"05-01-1995\",0\r\n");
    // The file holds the next number to use, not the last one used.
    EXPECT_EQ(h.dir().read("korv1.inv"), "1\r\n");
    // The work file stays after a run that had jobs; it is deleted when no job was taken.
    EXPECT_TRUE(h.dir().exists("BILLING.TMP"));
}

TEST_F(BillingTest, ThirtySixJobsMakeTwoPages) {
    // The 36 jobs come from two files, so the page break falls inside the second day and the
    // invoice has to run across both.
    day("05-01-95.KRV", many("BIG HAULAGE", 20, "10"));
    day("05-02-95.KRV", many("BIG HAULAGE", 16, "10"));
    begin({"05-01-95.KRV", "05-02-95.KRV"});
    answerInvoiceFor("BIG HAULAGE", 'Y');
    // The operator confirms that the first page is done and is then asked about the same client
    // again before page 2 prints.
    answerPageDone();
    answerInvoiceFor("BIG HAULAGE", 'Y');
    // Two pages are still one invoice in the closing count.
    expectTotals(" 1", " 360");

    const std::vector<std::string> lines = printedLines();
    // The first sheet has 17 header lines, 35 jobs and one rule, 53 lines in all, because the
    // total is left to the last page.
    ASSERT_EQ(lines.size(), 53u + 54u);
    expectHeader(lines, 0, "BIG HAULAGE", " 0", " 1");
    // Indexes 17 to 36 hold the 20 jobs of the first day, and 37 to 51 the first 15 of the second.
    for (std::size_t i = 17; i < 17 + 35; ++i) {
        EXPECT_EQ(lines[i],
                  jobLineFor(i < 37 ? "05-01-95" : "05-02-95", "R-BIG", "DOCKS", "$10.00"))
            << "line " << i + 1;
    }
    EXPECT_EQ(lines[52], kHyphens70);
    // Page 2 repeats the header with the same invoice number, so a number is taken per invoice and
    // not per sheet.
    expectHeader(lines, 53, "BIG HAULAGE", " 0", " 2");
    EXPECT_EQ(lines[70], jobLineFor("05-02-95", "R-BIG", "DOCKS", "$10.00"));
    // One job is left for this page, at index 70, and the other 34 job lines stay empty.
    expectEmpty(lines, 71, 34);
    EXPECT_EQ(lines[105], kHyphens72);  // lines 53 and 54 of the second sheet
    EXPECT_EQ(lines[106], totalLine("$360.00"));
}

// The page break comes as soon as the 35th job is printed, before it is known whether another
// follows. The total then needs a sheet of its own.
TEST_F(BillingTest, ExactlyThirtyFiveJobsEndWithASheetOfEmptyLinesAndTheFooter) {
    day("05-01-95.KRV", many("BIG HAULAGE", 35, "2"));
    begin({"05-01-95.KRV"});
    answerInvoiceFor("BIG HAULAGE", 'Y');
    answerPageDone();
    expectTotals(" 1", " 70");  // no second question: the sheet has no header

    const std::vector<std::string> lines = printedLines();
    // The second sheet has 35 empty lines and the 2 footer lines, without the 17 of a header.
    ASSERT_EQ(lines.size(), 53u + 37u);
    expectHeader(lines, 0, "BIG HAULAGE", " 0", " 1");
    EXPECT_EQ(lines[51], jobLineFor("05-01-95", "R-BIG", "DOCKS", "$2.00"));
    EXPECT_EQ(lines[52], kHyphens70);
    expectEmpty(lines, 53, 35);
    EXPECT_EQ(lines[88], kHyphens72);
    EXPECT_EQ(lines[89], totalLine("$70.00"));
}

TEST_F(BillingTest, NoAtTheSecondPageLeavesThatInvoiceWithoutFooterAndItsNumberSpent) {
    // One job more than a page holds, so that the invoice is already partly printed when the
    // operator says no.
    std::vector<core::JobRecord> jobs = many("BIG HAULAGE", 36, "10");
    jobs.push_back(job("SMALL CARTAGE", "5"));
    day("05-01-95.KRV", jobs);
    begin({"05-01-95.KRV"});
    answerInvoiceFor("BIG HAULAGE", 'Y');
    answerPageDone();
    answerInvoiceFor("BIG HAULAGE", 'N');
    answerInvoiceFor("SMALL CARTAGE", 'Y');
    // The broken-off invoice counts in neither figure: one invoice and 5 are reported, not the 360
    // of the first client.
    expectTotals(" 1", " 5");

    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 53u + 54u);
    EXPECT_EQ(lines[52], kHyphens70);
    // Number 0 is on the first page of BIG HAULAGE: the next client gets 1.
    expectHeader(lines, 53, "SMALL CARTAGE", " 1", " 1");
    EXPECT_EQ(lines[106], totalLine("$5.00"));
    // The report has no line for the client left at page 2, although its number 0 is used up.
    EXPECT_EQ(h.dir().read("BILLING.RPT"),
              "\"" + padded("SMALL CARTAGE", 30) + "\",5,1.25,2,0,\"05-01-1995\",1\r\n");
    EXPECT_EQ(h.dir().read("korv1.inv"), "2\r\n");
}

TEST_F(BillingTest, NoSkipsAClientWithoutUsingANumber) {
    day("05-01-95.KRV", {job("FIRST", "1"), job("SECOND", "2"), job("THIRD", "3")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("FIRST", 'Y');
    // No is given at a first page, before anything of this invoice is printed, so unlike a No at
    // page 2 it costs no number.
    answerInvoiceFor("SECOND", 'N');
    answerInvoiceFor("THIRD", 'Y');
    expectTotals(" 2", " 4");
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 108u);
    // THIRD directly follows FIRST in the numbering, and its sheet starts right after the first 54
    // lines.
    expectHeader(lines, 54, "THIRD", " 1", " 1");
    EXPECT_EQ(h.dir().read("korv1.inv"), "2\r\n");
}

TEST_F(BillingTest, CancelAtTheFirstPromptPrintsNothingAndKeepsTheNumber) {
    // A stored number other than the starting value, so that a reset would be told from a number
    // left alone.
    h.dir().write("korv1.inv", "3\r\n");
    day("05-01-95.KRV", {job("ACME", "45.50"), job("OTHER", "1")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'C');
    // Cancel ends the questions as well: OTHER is not asked about and the closing message follows.
    expectTotals(" 0", " 0");
    EXPECT_EQ(h.printed("LPT1"), "");
    // The report is created before the first question, so a cancelled run leaves it empty rather
    // than missing.
    EXPECT_TRUE(h.dir().exists("BILLING.RPT"));
    EXPECT_EQ(h.dir().read("BILLING.RPT"), "");
    EXPECT_EQ(h.dir().read("korv1.inv"), "3\r\n");
}

TEST_F(BillingTest, EscAtAPromptCancelsAfterTheCompletedInvoices) {
    day("05-01-95.KRV", {job("ACME", "45.50"), job("OTHER", "1")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    answerInvoiceFor("OTHER", dos::key::Esc);
    // Esc works as Cancel does: the invoice already finished keeps its place in the count, the
    // total and the numbering.
    expectTotals(" 1", " 45.5");
    EXPECT_EQ(printedLines().size(), 54u);
    EXPECT_EQ(h.dir().read("korv1.inv"), "1\r\n");
}

TEST_F(BillingTest, TwoSpellingsOfOneClientGetAnInvoiceEach) {
    // The second spelling lies between two jobs of the first, so the test also shows that jobs of
    // one client are gathered when they are not next to each other.
    day("05-01-95.KRV", {job("ACME", "1"), job("Acme", "2"), job("ACME", "4")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    // Clients are asked about in the order in which their names first appear, and the comparison
    // of names minds upper and lower case.
    answerInvoiceFor("Acme", 'Y');
    expectTotals(" 2", " 7");
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 108u);
    expectHeader(lines, 0, "ACME", " 0", " 1");
    EXPECT_EQ(lines[17], jobLineFor("05-01-95", "R-ACM", "DOCKS", "$1.00"));
    EXPECT_EQ(lines[18], jobLineFor("05-01-95", "R-ACM", "DOCKS", "$4.00"));
    EXPECT_EQ(lines[53], totalLine("$5.00"));
    expectHeader(lines, 54, "Acme", " 1", " 1");
    EXPECT_EQ(lines[107], totalLine("$2.00"));
    EXPECT_EQ(billingtest::linesOf(h.dir().read("BILLING.RPT")).size(), 2u);
}

TEST_F(BillingTest, JobsComeInSelectionOrderThenJobOrder) {
    day("05-01-95.KRV", {job("ACME", "1"), job("ACME", "2")});
    day("05-02-95.KRV", {job("ACME", "3")});
    // The later day is selected first, and the invoice must follow the selection instead of
    // sorting by date.
    begin({"05-02-95.KRV", "05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    expectTotals(" 1", " 6");
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(lines[17], jobLineFor("05-02-95", "R-ACM", "DOCKS", "$3.00"));
    EXPECT_EQ(lines[18], jobLineFor("05-01-95", "R-ACM", "DOCKS", "$1.00"));
    EXPECT_EQ(lines[19], jobLineFor("05-01-95", "R-ACM", "DOCKS", "$2.00"));
}

TEST_F(BillingTest, AmountsAreSummedInFixedPoint) {
    // Ten times 99999.99 is exactly 999999.90 in fixed point; a single would give 999999.88.
    day("05-01-95.KRV", many("ACME", 10, "99999.99"));
    begin({"05-01-95.KRV"}, billing::BillingType::All);
    answerInvoiceFor("ACME", 'Y');
    expectTotals(" 1", " 999999.9");
    EXPECT_EQ(printedLines()[53], totalLine("$999999.90"));
    // The quoted name takes 32 characters, 30 and its two quotes, so the total with its two commas
    // starts at offset 32.
    EXPECT_EQ(h.dir().read("BILLING.RPT").substr(32, 10), ",999999.9,");
}

TEST_F(BillingTest, AnAmountBeyondFixedPointEndsTheRunBeforeItsInvoiceCompletes) {
    // Each is held; their sum is more than the fixed point holds (922337203685477.5807).
    day("05-01-95.KRV", {job("ACME", "1"), job("HUGE", "5E14"), job("HUGE", "5E14")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    answerInvoiceFor("HUGE", 'Y');
    // The overflow ends the program run, so no closing totals are looked for here.
    EXPECT_FALSE(h.running());
    // HUGE's number was taken before its header went to the printer.
    EXPECT_EQ(h.dir().read("korv1.inv"), "2\r\n");
    // HUGE has no line in the report, because its total could not be formed.
    EXPECT_EQ(billingtest::linesOf(h.dir().read("BILLING.RPT")).size(), 1u);
}

TEST_F(BillingTest, NoTakenJobsTellsTheOperatorAndDeletesTheWorkFile) {
    h.dir().write("korv1.inv", "7\r\n");
    // Both files' codes, 2 and 3, are outside the monthly type, so the day file is read but gives
    // no line.
    day("05-01-95.KRV", {job("ACME", "1", 2), job("OTHER", "1", 3)});
    begin({"05-01-95.KRV"}, billing::BillingType::Monthly);
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "No Account data in selected file(s)");
    EXPECT_EQ(openTitle(), "No Data");
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());
    // An empty work file is of no use to a later step and is removed, and the run ends before a
    // report is created.
    EXPECT_FALSE(h.dir().exists("BILLING.TMP"));
    EXPECT_FALSE(h.dir().exists("BILLING.RPT"));
    // A run without invoices leaves the stored number untouched.
    EXPECT_EQ(h.dir().read("korv1.inv"), "7\r\n");
    EXPECT_EQ(h.printed("LPT1"), "");
}

TEST_F(BillingTest, ManyClientsHaveNoFixedLimit) {
    std::vector<core::JobRecord> jobs;
    for (int i = 0; i < 505; ++i) {
        jobs.push_back(job("CLIENT " + std::to_string(i), "1"));
    }
    day("05-01-95.KRV", jobs);
    begin({"05-01-95.KRV"});
    // All but the last question are answered without checking the name. The check after the loop
    // proves that the questions stayed in step with the clients.
    for (int i = 0; i < 504; ++i) {
        ASSERT_TRUE(h.openMessage());
        h.press('Y');
    }
    answerInvoiceFor("CLIENT 504", 'Y');
    expectTotals(" 505", " 505");
    // Each of the 505 clients takes one number, starting from 0, so 505 is the next one.
    EXPECT_EQ(h.dir().read("korv1.inv"), "505\r\n");
}

// ---- korv1.inv ----

struct CounterCase {
    // The name becomes the suffix of the test, so it has to be made of letters, digits or
    // underscores.
    const char* name;
    const char* stored;  // nullptr: no file
    // Given with its leading blank, as it stands behind "Invoice #:" on the paper.
    const char* firstNumber;
    // The file after two invoices, so a valid stored number has grown by 2.
    const char* afterRun;
};

// The billing fixture has no parameter of its own, so the parameter interface is added beside it.
class InvoiceCounterTest : public BillingTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(InvoiceCounterTest, FirstNumberAndTheNumberLeft) {
    const CounterCase& c = GetParam();
    if (c.stored != nullptr) {
        h.dir().write("korv1.inv", c.stored);
    }
    day("05-01-95.KRV", {job("ACME", "1"), job("OTHER", "2")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    answerInvoiceFor("OTHER", 'Y');
    expectTotals(" 2", " 3");
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 108u);
    // Taken to the end of the line, the comparison also catches extra digits or blanks behind the
    // number.
    EXPECT_EQ(lines[10].substr(56), std::string("Invoice #:") + c.firstNumber);
    EXPECT_EQ(h.dir().read("korv1.inv"), c.afterRun);
}

// The limit applies when the file is read, not while numbers are handed out. From 99999999 two
// invoices lead to 100000001, though a stored 100000000 is refused and starts again at 0. An empty
// file counts like a missing one.
INSTANTIATE_TEST_SUITE_P(Values, InvoiceCounterTest,
                         ::testing::Values(CounterCase{"Missing", nullptr, " 0", "2\r\n"},
                                           CounterCase{"Three", "3\r\n", " 3", "5\r\n"},
                                           CounterCase{"Largest", "99999999\r\n", " 99999999",
                                                       "100000001\r\n"},
                                           CounterCase{"TooLarge", "100000000\r\n", " 0", "2\r\n"},
                                           CounterCase{"Empty", "", " 0", "2\r\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BillingTest, ACounterAboveTheLargestIsDeletedBeforeAnythingIsPrinted) {
    h.dir().write("korv1.inv", "100000000\r\n");
    day("05-01-95.KRV", {job("ACME", "1")});
    begin({"05-01-95.KRV"});
    ASSERT_TRUE(h.openMessage());
    // The first question is still open, so the file was removed while the run was being prepared
    // and not when a number was taken.
    EXPECT_FALSE(h.dir().exists("korv1.inv"));
    h.press('Y');
    expectTotals(" 1", " 1");
    EXPECT_EQ(h.dir().read("korv1.inv"), "1\r\n");
}

// ---- the printer ----

TEST_F(BillingTest, APrinterFailingAtTheSecondInvoiceKeepsBothNumbersSpent) {
    day("05-01-95.KRV", {job("ACME", "1"), job("OTHER", "2"), job("THIRD", "3")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    ASSERT_TRUE(h.openMessage());
    // The first invoice is complete: its number is on disk before the next question.
    EXPECT_EQ(h.dir().read("korv1.inv"), "1\r\n");
    // The fault is armed while the question for OTHER is open, after the first invoice has been
    // printed, so that it strikes the second.
    dos::failNext(dos::FileOp::Print, dos::ErrorKind::DeviceFault);
    h.clearTones();
    answerInvoiceFor("OTHER", 'Y');
    ASSERT_TRUE(h.openMessage());
    // The invoice that did not reach the printer is kept for the office to print again.
    EXPECT_EQ(openText(), kNotReady + kKeptIn + "LPT1-UNSENT-1995-05-01-093000.PRN");
    EXPECT_EQ(openTitle(), "Error!");
    // A printer failure has a tone of its own, different from the beep of a drive error.
    EXPECT_EQ(h.tones(), std::vector<dos::VirtualConsole::Tone>{billingtest::kPrinterTone});
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());  // no closing message
    // The second number was taken before its first byte went to the printer that failed.
    EXPECT_EQ(h.dir().read("korv1.inv"), "2\r\n");
    // The report has a line for the completed invoice alone, although two numbers are spent.
    EXPECT_EQ(billingtest::linesOf(h.dir().read("BILLING.RPT")).size(), 1u);
    EXPECT_EQ(printedLines().size(), 54u);
    const std::vector<std::string> kept =
        billingtest::linesOf(h.dir().read("LPT1-UNSENT-1995-05-01-093000.PRN"));
    // The kept file holds the whole second sheet and not just the part after the failure.
    ASSERT_EQ(kept.size(), 54u);
    // Index 9 is the first address line, so this shows whose invoice was kept.
    EXPECT_EQ(kept[9].substr(0, 8), "   OTHER");
}

// A pipe: port whose command logs each job it gets.
void queueOnPipe(korvtest::Harness& h, const std::string& options) {
    // The configuration is copied, changed at the first printer and set again, so the other
    // devices stay as they were. Call it before the run begins.
    dos::DeviceConfig config = h.machine().config();
    // The command adds one line to jobs.txt each time it is started, so the lines there count the
    // jobs. The options go behind the command, as " feed=tray" does.
    config.lpt[0] = "pipe:echo job >> jobs.txt; cat >> queue.prn" + options;
    h.machine().configure(config);
}

TEST_F(BillingTest, AHandFedPipeGetsEachSheetAsAJobBeforeTheNextQuestion) {
    queueOnPipe(h, "");
    day("05-01-95.KRV", {job("ACME", "1"), job("OTHER", "2")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    // The operator is asked for the next sheet once the first is on the printer.
    EXPECT_EQ(h.dir().read("jobs.txt"), "job\n");
    EXPECT_EQ(billingtest::linesOf(h.dir().read("queue.prn")).size(), 54u);
    answerInvoiceFor("OTHER", 'Y');
    expectTotals(" 2", " 3");
    EXPECT_EQ(h.dir().read("jobs.txt"), "job\njob\n");
    EXPECT_EQ(billingtest::linesOf(h.dir().read("queue.prn")).size(), 108u);
}

TEST_F(BillingTest, ATrayPipeGetsTheWholeRunAsOneJob) {
    queueOnPipe(h, " feed=tray");
    day("05-01-95.KRV", {job("ACME", "1"), job("OTHER", "2")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    // With a tray nobody has to change the paper, so the pipe is not started while the questions
    // go on.
    EXPECT_FALSE(h.dir().exists("jobs.txt"));
    answerInvoiceFor("OTHER", 'Y');
    expectTotals(" 2", " 3");
    EXPECT_EQ(h.dir().read("jobs.txt"), "job\n");
    // The first sheet's form feed shares a line with the start of the next sheet, so 108 lines
    // grow by just one.
    EXPECT_EQ(billingtest::linesOf(h.dir().read("queue.prn")).size(), 109u);  // last: a form feed
}

TEST_F(BillingTest, AQueueThatRefusesTheRunIsAPrinterNotReadyAndTheRunIsKept) {
    dos::DeviceConfig config = h.machine().config();
    // The command reads all its input and then fails, so it is the exit status that marks the job
    // as refused, not a broken write.
    config.lpt[0] = "pipe:cat > /dev/null; exit 3 feed=tray";
    h.machine().configure(config);
    day("05-01-95.KRV", {job("ACME", "1"), job("OTHER", "2")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    // Both questions are asked as usual, because the refusal is not known until the job is closed
    // at the end of the run.
    answerInvoiceFor("OTHER", 'Y');
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), kNotReady + kKeptIn + "LPT1-UNSENT-1995-05-01-093000.PRN");
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());
    // The numbers stay spent, which fits the kept file: its two invoices already carry them.
    EXPECT_EQ(h.dir().read("korv1.inv"), "2\r\n");
    // Both invoices, each sheet ended by its form feed, as the queue would have had them.
    const std::string kept = h.dir().read("LPT1-UNSENT-1995-05-01-093000.PRN");
    EXPECT_EQ(billingtest::linesOf(kept).size(), 109u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\f'), 2);
}

// A work file that fails in the middle of the run: what was printed goes to the printer, and
// when the printer refuses it too, the drive's message tells where it was kept.
class RunFileFailureTest : public BillingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RunFileFailureTest, WhatWasPrintedIsDeliveredOrKept) {
    // The parameter chooses between a queue that takes the job and one that reads it and reports
    // failure.
    const bool refused = GetParam();
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = refused ? "pipe:cat > /dev/null; exit 3 feed=tray"
                            : "pipe:echo job >> jobs.txt; cat >> queue.prn feed=tray";
    h.machine().configure(config);
    day("05-01-95.KRV", {job("ACME", "1"), job("OTHER", "2")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    // The disk fills up before the second invoice's number is written.
    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskFull);
    answerInvoiceFor("OTHER", 'Y');
    ASSERT_TRUE(h.openMessage());
    // The disk error remains the message in both cases. The place of the kept output is added when
    // the printer refused as well.
    EXPECT_EQ(openText(),
              "Not enough space on Drive C:" +
                  (refused ? kKeptIn + "LPT1-UNSENT-1995-05-01-093000.PRN" : std::string()));
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());
    // The same sheet is looked for in both cases, in the queue's file or in the kept one.
    const std::string invoice =
        h.dir().read(refused ? "LPT1-UNSENT-1995-05-01-093000.PRN" : "queue.prn");
    EXPECT_EQ(billingtest::linesOf(invoice).size(), 55u);  // one sheet and its form feed
    if (!refused) {
        EXPECT_EQ(h.dir().read("jobs.txt"), "job\n");
    }
    // Nothing armed here may reach another test.
    dos::clearFaults();
}

INSTANTIATE_TEST_SUITE_P(Printer, RunFileFailureTest, ::testing::Values(false, true));

TEST_F(BillingTest, APrinterWithATrayIsAskedOncePerClientAndEachSheetEndsWithAFormFeed) {
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = "file:LPT1.PRN feed=tray";
    h.machine().configure(config);
    // The first client needs two pages, so a page question would show up between the two answers
    // below and upset the second one.
    std::vector<core::JobRecord> jobs = many("BIG HAULAGE", 36, "10");
    jobs.push_back(job("SMALL CARTAGE", "5"));
    day("05-01-95.KRV", jobs);
    begin({"05-01-95.KRV"});
    answerInvoiceFor("BIG HAULAGE", 'Y');  // no page question, no second question for page 2
    answerInvoiceFor("SMALL CARTAGE", 'Y');
    expectTotals(" 2", " 365");

    // Three sheets, each ended by a form feed: the two of the first invoice, one of the second.
    const std::string printed = h.printed("LPT1");
    std::vector<std::string> sheets;
    std::size_t from = 0;
    // Cuts the output at each form feed. The part behind the last one does not become a sheet,
    // which is why from is compared with the full length afterwards.
    for (std::size_t ff = printed.find('\f'); ff != std::string::npos;
         ff = printed.find('\f', from)) {
        sheets.push_back(printed.substr(from, ff - from));
        from = ff + 1;
    }
    EXPECT_EQ(from, printed.size());  // nothing after the last sheet's form feed
    ASSERT_EQ(sheets.size(), 3u);
    const std::vector<std::string> first = billingtest::linesOf(sheets[0]);
    // The first sheet ends with the rule of a continued page and has no total, hence 53 lines and
    // not 54.
    ASSERT_EQ(first.size(), 53u);
    EXPECT_EQ(first[52], kHyphens70);
    const std::vector<std::string> second = billingtest::linesOf(sheets[1]);
    ASSERT_EQ(second.size(), 54u);
    // The form feed changes the way sheets are separated, not the numbering: page 2 still carries
    // invoice number 0.
    expectHeader(second, 0, "BIG HAULAGE", " 0", " 2");
    EXPECT_EQ(second[53], totalLine("$360.00"));
    const std::vector<std::string> third = billingtest::linesOf(sheets[2]);
    ASSERT_EQ(third.size(), 54u);
    expectHeader(third, 0, "SMALL CARTAGE", " 1", " 1");
}

// A printer on a file holds the run's bytes in a block; they are in the file whenever the
// operator is asked something: a hand-fed sheet at its page question, an invoice at the next
// client's question on a printer that feeds itself (each sheet there ends with a form feed,
// which starts the next line of the file).
class PrinterFileAtQuestionsTest : public BillingTest,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(PrinterFileAtQuestionsTest, ThePrintersFileHoldsWhatWasPrintedAtEachQuestion) {
    const bool tray = GetParam();
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = tray ? "file:LPT1.PRN feed=tray" : "file:LPT1.PRN";
    h.machine().configure(config);
    // The two-page client stands between two others, so a question follows a single sheet, a
    // continued sheet and a last sheet within one run.
    std::vector<core::JobRecord> jobs = {job("ACME", "1")};
    for (const core::JobRecord& j : many("BIG HAULAGE", 36, "10")) {
        jobs.push_back(j);
    }
    jobs.push_back(job("OTHER", "2"));
    day("05-01-95.KRV", jobs);
    begin({"05-01-95.KRV"});
    // The file is read again at each call, so the count shows what has reached the disk at that
    // moment.
    const auto fileLines = [&] { return billingtest::linesOf(h.dir().read("LPT1.PRN")).size(); };
    const std::size_t feed = tray ? 1 : 0;  // the last form feed, a line of its own
    answerInvoiceFor("ACME", 'Y');
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(fileLines(), 54u + feed);
    answerInvoiceFor("BIG HAULAGE", 'Y');
    // With hand-fed sheets the first page is followed by two more questions, one about the page
    // and one about the client. A tray printer goes straight on to page 2.
    if (!tray) {
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(fileLines(), 54u + 53u);  // the first sheet, before the page question
        answerPageDone();
        answerInvoiceFor("BIG HAULAGE", 'Y');
    }
    ASSERT_TRUE(h.openMessage());
    // The sheets so far have 54, 53 and 54 lines, 161 together, and 162 with the tray's last form
    // feed.
    EXPECT_EQ(fileLines(), 54u + 53u + 54u + feed);
    answerInvoiceFor("OTHER", 'Y');
    expectTotals(" 3", " 363");
    EXPECT_EQ(fileLines(), 54u + 53u + 54u + 54u + feed);
    // At the end the file must match byte for byte what the harness recorded as printed.
    EXPECT_EQ(h.dir().read("LPT1.PRN"), h.printed("LPT1"));
}

INSTANTIATE_TEST_SUITE_P(Feed, PrinterFileAtQuestionsTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Tray" : "Sheets"); });

// The bytes held for a printer that feeds itself reach it at the next question: a printer
// that refuses them then is not ready, and what it did not take is kept.
TEST_F(BillingTest, APrinterThatRefusesTheBlockAtAQuestionIsNotReadyAndTheInvoiceIsKept) {
    // Writes to this device fail as on a full disk, which gives a printer that opens but takes
    // nothing. Where the device is missing or not writable the test is skipped.
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    dos::DeviceConfig config = h.machine().config();
    config.lpt[0] = "file:/dev/full feed=tray";
    h.machine().configure(config);
    day("05-01-95.KRV", {job("ACME", "1"), job("OTHER", "2")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME", 'Y');
    // This is the error and not OTHER's question: the held bytes are written before the operator
    // is asked.
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), kNotReady + kKeptIn + "LPT1-UNSENT-1995-05-01-093000.PRN");
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.dir().read("korv1.inv"), "1\r\n");  // the second number was never taken
    // None of the output counts as printed, so the kept file has to hold the invoice from its
    // first line.
    EXPECT_EQ(h.printed("LPT1"), "");
    const std::string kept = h.dir().read("LPT1-UNSENT-1995-05-01-093000.PRN");
    const std::vector<std::string> lines = billingtest::linesOf(kept);
    ASSERT_EQ(lines.size(), 55u);  // the first invoice and its form feed
    expectHeader(lines, 0, "ACME", " 0", " 1");
}

TEST_F(BillingTest, AnUnwritableReportIsADriveError) {
    day("05-01-95.KRV", {job("ACME", "1")});
    // A directory of that name stands where the report should be created, so opening the file for
    // writing fails.
    std::filesystem::create_directory(h.dir().file("BILLING.RPT"));
    begin({"05-01-95.KRV"});
    // The report is opened before the first question, so the error is the first message the
    // operator sees.
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "Error accessing Drive C:");
    EXPECT_EQ(openTitle(), "Error!");
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.printed("LPT1"), "");
}

TEST_F(BillingTest, AnUnwritableCounterAtTheFirstQuestionPrintsNothingOfThatInvoice) {
    day("05-01-95.KRV", {job("ACME", "1"), job("BETA", "2")});
    h.dir().write("korv1.inv", "5\r\n");
    begin({"05-01-95.KRV"});
    ASSERT_TRUE(h.openMessage());
    // The number is the first thing written after the answer, so this fault strikes before the
    // header goes to the printer.
    dos::failNext(dos::FileOp::Write, dos::ErrorKind::DiskFull);
    h.clearTones();
    answerInvoiceFor("ACME", 'Y');
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "Not enough space on Drive C:");
    EXPECT_EQ(h.tones(), std::vector<dos::VirtualConsole::Tone>{billingtest::kBeep});
    h.press(dos::key::Enter);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.printed("LPT1"), "");
    // The failed write must leave the old number readable: the next run starts from 5 again and no
    // number is lost.
    EXPECT_EQ(h.dir().read("korv1.inv"), "5\r\n");
    // The report was already created, but it has no line because no invoice was completed.
    EXPECT_EQ(h.dir().read("BILLING.RPT"), "");
}

// The name passes through BILLING.TMP on its way to the invoice, so quotes inside it must survive
// being written and read back.
TEST_F(BillingTest, ANameWithDoubleQuotesIsInvoicedWhole) {
    day("05-01-95.KRV", {job("ACME \"BEST\" FREIGHT", "7")});
    begin({"05-01-95.KRV"});
    answerInvoiceFor("ACME \"BEST\" FREIGHT", 'Y');
    expectTotals(" 1", " 7");
    expectHeader(printedLines(), 0, "ACME \"BEST\" FREIGHT", " 0", " 1");
    // The report keeps the inner quotes as they are, the same way as the work file does.
    EXPECT_EQ(h.dir().read("BILLING.RPT"),
              "\"" + padded("ACME \"BEST\" FREIGHT", 30) + "\",7,1.25,2,0,\"05-01-1995\",0\r\n");
}

TEST_F(BillingTest, EveryClientOfAnyNumberIsInvoiced) {
    dos::DeviceConfig config = h.machine().config();
    // A tray printer asks no page questions, which leaves one question per client to count.
    config.lpt[0] = "file:LPT1.PRN feed=tray";
    h.machine().configure(config);
    std::vector<core::JobRecord> jobs;
    for (int i = 1; i <= 502; ++i) {
        jobs.push_back(job("CLIENT " + std::to_string(i), "1"));
    }
    day("05-01-95.KRV", jobs);
    begin({"05-01-95.KRV"});
    for (int i = 1; i <= 501; ++i) {
        ASSERT_TRUE(h.openMessage()) << i;
        // Refused clients use no number, so after 501 of them the last one still gets invoice 0.
        h.press('N');
    }
    answerInvoiceFor("CLIENT 502", 'Y');
    expectTotals(" 1", " 1");
    // The single printed sheet belongs to the last client, so the ones before it left nothing on
    // the printer.
    expectHeader(printedLines(), 0, "CLIENT 502", " 0", " 1");
}

}  // namespace
