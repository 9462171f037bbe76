/*
 * Prints the invoice summaries of the last run one after another, adding them up on the way, and
 * closes with a line of sums. PrintBillingReport checks that the report file exists and turns
 * failures into messages, while printReport runs the loop that reads, formats, adds and changes
 * pages. The line builders only make text and never touch the printer. They convert amounts the
 * same way as BillingTotals::add, so the two must change together.
 */
#include "billing/billing_report.h"

#include <cstdio>

#include "billing/report_printing.h"
#include "boxes/messages.h"
#include "dos/clock.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "toolkit/toolkit.h"

namespace billing {

using reports::InvoiceSummary;
using reports::ItemReader;
using reports::kBillingReportFile;
using reports::readInvoiceSummary;

namespace {

using dos::basic::Currency;
using dos::basic::formatUsing;
using dos::basic::formatUsingSingle;

constexpr int kEntriesPerPage = 15;
const std::string kRule = "  " + std::string(70, '-');

// The report keeps the total and the courier sum of an entry in fixed point, the airline and
// agent sums in single precision; the grand totals are all fixed point.
Currency fixedPoint(double v) {
    return Currency::fromDouble(v);
}
float single(double v) {
    return static_cast<float>(v);
}

void printHeader(ReportPrinter& out, const std::string& today) {
    out.blankLines(4);
    out.line(billingReportDateLine(today));
    out.line("");
    out.line("   Client name/Total Chg.:   Total Air:    Courier:      Total Agent:");
    out.line(kRule);
    out.line("");
}

// The question at the end of a full page; false when the operator cancels the report.
bool nextPage(ReportPrinter& out) {
    // The sheet is ended before the question, so the operator decides with the page finished. When
    // no sheet change is needed, the report goes on without asking.
    out.endSheet();
    if (!out.asksForSheets()) {
        return true;
    }
    return tk::MsgBox(
               "     When current page done\rInsert new page and press [ENTER]\r"
               "    or press Cancel to  quit",
               tk::MbOkCancel, "Continue?") != tk::IdCancel;
}

void printReport(ReportPrinter& out) {
    // Read once, so that every page carries the same date even when the printing runs past
    // midnight.
    const std::string today = dos::dateText();
    ItemReader in = fromWorkFile([] { return ItemReader(kBillingReportFile); });
    printHeader(out, today);
    BillingTotals totals;
    InvoiceSummary s;
    int onPage = 0;
    while (fromWorkFile([&] { return readInvoiceSummary(in, s); })) {
        ++onPage;
        out.line(billingReportEntryLine1(s));
        out.line(billingReportEntryLine2(s));
        out.line("");
        totals.add(s);
        // The page is changed before it is known whether another entry follows. A report of
        // exactly 15 entries therefore asks too, and prints its totals under a second header.
        if (onPage == kEntriesPerPage) {
            if (!nextPage(out)) {
                // A cancelled report is still finished on the printer, but gets no totals line.
                out.finish();
                return;
            }
            printHeader(out, today);
            onPage = 0;
        }
    }
    out.line("");
    out.line(kRule);
    out.line(billingReportTotalsLine(totals));
    out.finish();
}

}  // namespace

// Airline and agent sums pass through single precision first, as they do on the entry line:
// 123456.78 becomes 123456.78125 before it is made fixed point. Adding the doubles directly could
// make the totals differ from the printed entries.
void BillingTotals::add(const InvoiceSummary& s) {
    total += fixedPoint(s.total);
    airline += fixedPoint(static_cast<double>(single(s.airline)));
    courier += fixedPoint(s.courier);
    agent += fixedPoint(static_cast<double>(single(s.agent)));
}

std::string billingReportDateLine(const std::string& today) {
    return dos::basic::PrintLine()
        .text("       Billing Report")
        .zone()
        .zone()
        .text("     Date: ")
        .text(today)
        .str();
}

// The number text starts with a space when the number is not negative, so invoice 12 reads
// "Invoice # 12".
std::string billingReportEntryLine1(const InvoiceSummary& s) {
    return "   " + s.clientName + "   Date: " + s.date + "   Invoice #" +
           dos::basic::str(s.invoiceNumber);
}

// The empty first zone keeps the amounts clear of the column where the totals line has its
// "Totals:" label.
std::string billingReportEntryLine2(const InvoiceSummary& s) {
    return dos::basic::PrintLine()
        .text("")
        .zone()
        .text("     ")
        .text(formatUsing("$########0.00", fixedPoint(s.total)))
        .zone()
        .text("   ")
        .text(formatUsingSingle("$######0.00", single(s.airline)))
        .zone()
        .text("  ")
        .text(formatUsing("$######0.00", fixedPoint(s.courier)))
        .zone()
        .text("  ")
        .text(formatUsingSingle("$######0.00", single(s.agent)))
        .str();
}

// Each mask has one digit more than its counterpart on the entry line, which leaves room for the
// larger sums.
std::string billingReportTotalsLine(const BillingTotals& t) {
    return dos::basic::PrintLine()
        .text("   Totals:")
        .zone()
        .text("     ")
        .text(formatUsing("$#########0.00", t.total))
        .zone()
        .text("   ")
        .text(formatUsing("$#######0.00", t.airline))
        .zone()
        .text("  ")
        .text(formatUsing("$#######0.00", t.courier))
        .zone()
        .text("  ")
        .text(formatUsing("$#######0.00", t.agent))
        .str();
}

void PrintBillingReport() {
    tk::MsgBox("Please insert paper and be sure printer is connected.", tk::MbOk, "Ready Printer");
    ReportPrinter out;
    if (!dos::files().exists(kBillingReportFile)) {
        tk::MsgBox("Report file [" + std::string(kBillingReportFile) + "] missing", tk::MbOk,
                   "WARNING");
        return;
    }
    try {
        printReport(out);
    } catch (const WorkFileFailure& f) {
        showWorkFileFailure(f);
    } catch (const dos::DosError& e) {
        if (core::isPrinterFailure(e.kind())) {
            boxes::ShowPrinterNotReady("Aborting");
        }
        // Any other error ends the report without a message; what was printed stays printed.
    }
}

}  // namespace billing
