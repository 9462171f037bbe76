/*
 * Prints report text on the toolkit's shared printer and shows the messages for a failed work
 * file. Printing a line marks the sheet as used and ending the sheet clears that mark, so a second
 * end in a row does nothing.
 */
#include "billing/report_printing.h"

#include <string>

#include "boxes/messages.h"
#include "core/app_state.h"
#include "dos/console.h"
#include "dos/error.h"
#include "toolkit/toolkit.h"

namespace billing {

void showWorkFileFailure(const WorkFileFailure& f) {
    const dos::ErrorKind kind = f.error.kind();
    if (kind != dos::ErrorKind::InputPastEnd && kind != dos::ErrorKind::Overflow) {
        boxes::ShowFileFailure(f.error);
    }
}

void showCutEntry(const ledger::CutEntry& cut) {
    tk::MsgBox(cut.message(), tk::MbOk, "Error!");
}

ReportPrinter::ReportPrinter() {
    boxes::SelectPrinterPort();
}

void ReportPrinter::line(std::string_view text) {
    sheetUsed_ = true;
    tk::printer().PrintLine(text);
}

void ReportPrinter::blankLines(int n) {
    for (int i = 0; i < n; ++i) {
        // Goes through line() as well, so blank lines alone are enough to mark the sheet as used.
        line("");
    }
}

void ReportPrinter::endSheet() {
    if (sheetUsed_) {
        sheetUsed_ = false;
        tk::printer().EndSheet();
    }
}

void ReportPrinter::deliver() {
    tk::printer().Deliver();
}

bool ReportPrinter::asksForSheets() const {
    return !tk::printer().FeedsItself();
}

void ReportPrinter::finish() {
    endSheet();
    tk::printer().EndDoc();
}

}  // namespace billing
