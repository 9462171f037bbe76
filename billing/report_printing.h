// What the printed reports of billing share: the printer of PrinterPort, the sheets a hand-fed
// printer needs and the messages of a failed print or a failed work file.
#pragma once

#include <string_view>

#include "dos/error.h"
#include "dos/printer.h"
#include "ledger/work_items.h"

namespace billing {

// A failure of a work file inside a print run, told apart from the printer's own failures
// (the two share error kinds such as device I/O error).
struct WorkFileFailure {
    dos::DosError error;
};
// Runs read, turning its DosError into a WorkFileFailure.
template <class F>
auto fromWorkFile(F&& read) {
    try {
        return read();
    } catch (const dos::DosError& e) {
        throw WorkFileFailure{e};
    }
}
// A work file that cannot be read: the disk's message, except for a number out of range (or
// a read past the end), which ends silently.
void showWorkFileFailure(const WorkFileFailure& f);
// A work file that ends in the middle of an entry: "BILLING.TMP ends in the middle of an
// entry" (OK, title "Error!").
void showCutEntry(const ledger::CutEntry& cut);

// One print run on the printer of PrinterPort, sheet by sheet. A run begins with the port
// chosen; ending a sheet or the run tells the printer only when something was printed on
// the sheet since its last end.
class ReportPrinter {
  public:
    ReportPrinter();  // directs the printer to PrinterPort (LPT1 when none is set)
    void line(std::string_view text);
    void blankLines(int n);
    // The sheet is done: a hand-fed printer needs a new one now.
    void endSheet();
    // What the port holds of the run goes to the printer: before a question in the run.
    void deliver();
    // Whether the operator needs to be asked for a new sheet (the printer does not feed itself).
    bool asksForSheets() const;
    // The last sheet ends and the run goes to the printer.
    void finish();

  private:
    dos::PrintRun run_;  // ends with the report, however it leaves
    bool sheetUsed_ = false;
};

}  // namespace billing
