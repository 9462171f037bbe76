// The unrated jobs list of a billing run: its lines, Continue with either answer, Esc, and
// Print List.
#include <string>
#include <vector>

#include "billing/unrated_list.h"
#include "billing_run_fixture.h"
#include "boxes/please_wait.h"

namespace {

using billingtest::BillingTest;
using billingtest::job;
using billingtest::padded;

// Every test here calls office(), which leaves a billing run waiting on the list, then picks one
// way on and checks windows, printer and files.
class UnratedListTest : public BillingTest {
  protected:
    // Two unrated jobs in two files, one rated job between them.
    void office() {
        // Six rated jobs put ACME at place 7 of the first file, and OTHER comes second in its own;
        // those places are the numbers that end line1 and line2. The charges add up to 70.5: six
        // times 10, a blank that adds nothing, then 10 and 0.50.
        std::vector<core::JobRecord> first(6, job("RATED", "10"));
        first.push_back(job("ACME", ""));
        day("05-01-95.KRV", first);
        // A charge alone does not make a job rated: OTHER has 0.50 and is still listed.
        day("05-02-95.KRV", {job("RATED", "10"), job("OTHER", "0.50")});
        begin({"05-01-95.KRV", "05-02-95.KRV"});
    }
    Problist& list() { return tk::form<Problist>(); }
    void pressContinue() { h.press(dos::key::alt('C')); }
    // The name fills 30 columns, the date 8 and the gap 7, and the number carries a leading blank,
    // so its first digit is the 47th character.
    const std::string line1 = padded("ACME", 30) + "05-01-95" + std::string(7, ' ') + " 7";
    const std::string line2 = padded("OTHER", 30) + "05-02-95" + std::string(7, ' ') + " 2";
};

TEST_F(UnratedListTest, ListsTheUnratedJobsOverPleaseWait) {
    office();
    ASSERT_TRUE(tk::isLoaded<Problist>());
    EXPECT_FALSE(h.openMessage());
    EXPECT_TRUE(list().isModal());
    EXPECT_EQ(list().Caption(), "  Job Errors");
    ASSERT_EQ(list().List1.ListCount(), 2);
    EXPECT_EQ(list().List1.List(0), line1);
    EXPECT_EQ(list().List1.List(1), line2);
    EXPECT_TRUE(h.shows("The Tracer # Jobs in these files are not rated"));
    EXPECT_TRUE(h.shows(line1));
    // The run has only paused, so Waitfr must stay loaded beneath the modal list; it goes once the
    // list has been dealt with.
    ASSERT_TRUE(tk::isLoaded<Waitfr>());
    EXPECT_TRUE(tk::form<Waitfr>().Label1.Visible());
    EXPECT_FALSE(tk::form<Waitfr>().Label2.Visible());
}

TEST_F(UnratedListTest, ContinueOkGoesOnToTheInvoices) {
    office();
    pressContinue();
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "Unrated Jobs exist, continue as is or cancel");
    EXPECT_EQ(openTitle(), "Continue?");
    h.press(dos::key::Enter);
    EXPECT_FALSE(tk::isLoaded<Problist>());
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    // One question per client, in the order the clients first appear: the seven RATED jobs share
    // an invoice, so nine jobs give three.
    answerInvoiceFor("RATED", 'Y');
    answerInvoiceFor("ACME", 'Y');
    answerInvoiceFor("OTHER", 'Y');
    expectTotals(" 3", " 70.5");
    EXPECT_EQ(core::appState().FileSelMode, 2);
}

TEST_F(UnratedListTest, ContinueCancelEndsTheRunBeforeAnyPrinting) {
    // A counter stored beforehand lets the last check show that a cancelled run uses up no invoice
    // number.
    h.dir().write("korv1.inv", "5\r\n");
    office();
    pressContinue();
    ASSERT_TRUE(h.openMessage());
    h.press('C');
    EXPECT_FALSE(h.running());
    EXPECT_EQ(core::appState().FileSelMode, 0);
    EXPECT_FALSE(tk::isLoaded<Problist>());
    EXPECT_FALSE(tk::isLoaded<Waitfr>());
    EXPECT_EQ(h.printed("LPT1"), "");
    // All nine jobs, seven and two, are in the work file by the time the list shows, and
    // cancelling leaves that file in place.
    EXPECT_EQ(billingtest::linesOf(h.dir().read("BILLING.TMP")).size(), 9u);
    EXPECT_FALSE(h.dir().exists("BILLING.RPT"));
    EXPECT_EQ(h.dir().read("korv1.inv"), "5\r\n");
}

TEST_F(UnratedListTest, EscGoesOnAsOkDoes) {
    office();
    // Esc skips the Continue? question, so the next thing to answer is the first invoice.
    // Cancelling there gives zero totals but leaves FileSelMode at 2, while Cancel at Continue?
    // leaves it at 0.
    h.press(dos::key::Esc);
    EXPECT_FALSE(tk::isLoaded<Problist>());
    answerInvoiceFor("RATED", 'C');
    expectTotals(" 0", " 0");
    EXPECT_EQ(core::appState().FileSelMode, 2);
}

TEST_F(UnratedListTest, PrintListPrintsTheListAndTheWindowStays) {
    office();
    h.press(dos::key::alt('P'));
    EXPECT_FALSE(h.openMessage());
    const std::string once =
        "\r\n\r\n\r\n"
        "    Unrated Job List              Date: 05-01-1995\r\n"
        "\r\n"
        "    Client Name:                   File Name:      Tracer #:\r\n"
        "    " +
        std::string(72, '-') +
        "\r\n"
        "     " +
        line1 +
        "\r\n"
        "     " +
        line2 + "\r\n";
    EXPECT_EQ(h.printed("LPT1"), once);
    // Under the headings: the date from column 36, the job number's digits from column 52.
    const std::vector<std::string> lines = billingtest::linesOf(once);
    EXPECT_EQ(lines[5].substr(35, 10), "File Name:");
    EXPECT_EQ(lines[7].substr(35, 8), "05-01-95");
    EXPECT_EQ(lines[7].substr(51, 1), "7");
    ASSERT_TRUE(tk::isLoaded<Problist>());
    EXPECT_TRUE(list().Visible());
    // Printing again by mouse shows that the list still works after the first time; the port's
    // output accumulates, hence the same text twice.
    h.clickText("Print List");
    EXPECT_EQ(h.printed("LPT1"), once + once);
    pressContinue();
    h.press(dos::key::Enter);
    answerInvoiceFor("RATED", 'C');
    expectTotals(" 0", " 0");
}

TEST_F(UnratedListTest, APrinterNotReadyAtPrintListKeepsTheWindow) {
    office();
    // Every failure of the printer says so, a port that cannot be used as much as one that is
    // switched off.
    const dos::ErrorKind kinds[] = {dos::ErrorKind::DeviceUnavailable, dos::ErrorKind::OutOfPaper,
                                    dos::ErrorKind::BadFileNameOrNumber};
    for (const dos::ErrorKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The failure is armed again for each kind, and the tones are cleared so that the
        // comparison sees just this attempt's beep.
        dos::failNext(dos::FileOp::Print, kind);
        h.clearTones();
        h.press(dos::key::alt('P'));
        ASSERT_TRUE(h.openMessage());
        EXPECT_EQ(openText(), " Printer is not Ready - Check and try again.  ");
        EXPECT_EQ(openTitle(), "Error!");
        EXPECT_EQ(h.tones(), std::vector<dos::VirtualConsole::Tone>{billingtest::kPrinterTone});
        h.press(dos::key::Enter);
        EXPECT_TRUE(list().Visible());
    }
    pressContinue();
    h.press('C');
    EXPECT_FALSE(h.running());
}

}  // namespace
