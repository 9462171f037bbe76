#include "billing/billing_report.h"

#include <string>

#include "billing/report_printing.h"
#include "boxes/messages.h"
#include "dos/clock.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "ledger/report_lines.h"
#include "ledger/work_files.h"
#include "toolkit/toolkit.h"

namespace billing {

using ledger::BillingTotals;
using ledger::InvoiceSummary;
using ledger::kBillingRpt;

namespace {

constexpr int kEntriesPerPage = 15;
const std::string kRule = "  " + std::string(70, '-');

void printHeader(ReportPrinter& out, const std::string& today) {
    out.blankLines(4);
    out.line(ledger::billingReportDateLine(today));
    out.line("");
    out.line("   Client name/Total Chg.:   Total Air:    Courier:      Total Agent:");
    out.line(kRule);
    out.line("");
}

// The question at the end of a full page; false when the operator cancels the report.
bool nextPage(ReportPrinter& out) {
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
    const std::string today = dos::dateText();
    ledger::WorkFileReader in = fromWorkFile([] { return ledger::WorkFileReader(kBillingRpt); });
    printHeader(out, today);
    BillingTotals totals;
    int onPage = 0;
    std::string_view line;
    std::uint64_t offset = 0;
    while (fromWorkFile([&] { return in.next(line, offset); })) {
        if (ledger::isBlankLine(line)) {
            continue;  // a blank line holds no entry
        }
        const InvoiceSummary s = fromWorkFile([line] { return ledger::readInvoiceSummary(line); });
        ++onPage;
        out.line(ledger::billingReportEntryLine1(s));
        out.line(ledger::billingReportEntryLine2(s));
        out.line("");
        totals.add(s);
        if (onPage == kEntriesPerPage) {
            if (!nextPage(out)) {
                out.finish();
                return;
            }
            printHeader(out, today);
            onPage = 0;
        }
    }
    out.line("");
    out.line(kRule);
    out.line(ledger::billingReportTotalsLine(totals));
    out.finish();
}

}  // namespace

void PrintBillingReport() {
    tk::MsgBox("Please insert paper and be sure printer is connected.", tk::MbOk, "Ready Printer");
    ReportPrinter out;
    if (!dos::files().exists(kBillingRpt)) {
        tk::MsgBox("Report file [" + std::string(kBillingRpt) + "] missing", tk::MbOk, "WARNING");
        return;
    }
    try {
        printReport(out);
    } catch (const ledger::CutEntry& cut) {
        showCutEntry(cut);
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
