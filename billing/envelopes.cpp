#include "billing/envelopes.h"

#include <string>
#include <vector>

#include "billing/report_printing.h"
#include "boxes/messages.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "ledger/client_table.h"
#include "ledger/report_lines.h"
#include "ledger/work_items.h"
#include "toolkit/toolkit.h"

namespace billing {

using ledger::BilledClient;
using ledger::kBillingTmp;

namespace {

enum class Next { Go, Stop };

// The envelope of one client: its question, the envelope, the replace prompt.
Next envelopeFor(ReportPrinter& out, const BilledClient& client) {
    out.deliver();  // the envelope before is on the printer while the operator decides
    const int answer =
        tk::MsgBox("Print Envelope for \r" + client.name + " ?", tk::MbYesNoCancel, "Continue?");
    if (answer == tk::IdCancel) {
        return Next::Stop;
    }
    if (answer == tk::IdNo) {
        return Next::Go;
    }
    for (const std::string& line : ledger::envelopeLines(client)) {
        out.line(line);
    }
    out.endSheet();
    if (!out.asksForSheets()) {
        return Next::Go;
    }
    const int replaced = tk::MsgBox(
        " After current env. is printed \rRemove / replace env. in printer\r"
        "and press ENTER for next client\r      or Cancel to Quit       ",
        tk::MbOkCancel, "Continue?");
    return replaced == tk::IdCancel ? Next::Stop : Next::Go;
}

}  // namespace

void PrintEnvelopes() {
    if (!dos::files().exists(kBillingTmp)) {
        tk::MsgBox(std::string(kBillingTmp) + " file missing from last billing", tk::MbOk,
                   "Error!");
        return;
    }
    try {
        const std::vector<BilledClient> clients =
            fromWorkFile([] { return ledger::readBilledClients(); });
        ReportPrinter out;
        for (const BilledClient& client : clients) {
            if (envelopeFor(out, client) == Next::Stop) {
                break;
            }
        }
        out.finish();
    } catch (const ledger::CutEntry& cut) {
        showCutEntry(cut);
    } catch (const WorkFileFailure& f) {
        showWorkFileFailure(f);
    } catch (const dos::DosError& e) {
        if (core::isPrinterFailure(e.kind())) {
            boxes::ShowPrinterNotReady("Message");
        } else if (e.kind() == dos::ErrorKind::DiskFull) {
            // A printer port that writes to a file on a full disk.
            tk::beep();
            boxes::ShowDiskFull(core::workingDrive());
        }
        // Any other error ends the printing without a message.
    }
}

}  // namespace billing
