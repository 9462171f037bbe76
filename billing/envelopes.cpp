#include "billing/envelopes.h"

#include <optional>

#include "billing/report_printing.h"
#include "boxes/messages.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "toolkit/toolkit.h"

namespace billing {

using reports::BilledClient;
using reports::kBillingWorkFile;
using reports::readBilledClients;

namespace {

const std::string kMargin(36, ' ');

enum class Next { Go, Stop };

// The envelope of one client: its question, the envelope, the replace prompt.
Next envelopeFor(ReportPrinter& out, const BilledClient& client) {
    const int answer =
        tk::MsgBox("Print Envelope for \r" + client.name + " ?", tk::MbYesNoCancel, "Continue?");
    if (answer == tk::IdCancel) {
        return Next::Stop;
    }
    if (answer == tk::IdNo) {
        return Next::Go;
    }
    for (const std::string& line : envelopeLines(client)) {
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

std::vector<std::string> envelopeLines(const BilledClient& client) {
    std::vector<std::string> lines(10);
    lines.push_back(kMargin + client.name);
    lines.push_back(kMargin + "ATTN: Accounts Payable");
    lines.push_back(kMargin + client.address);
    lines.push_back(kMargin + client.city);
    lines.resize(19);
    return lines;
}

void PrintEnvelopes() {
    if (!dos::files().exists(kBillingWorkFile)) {
        tk::MsgBox(std::string(kBillingWorkFile) + " file missing from last billing", tk::MbOk,
                   "Error!");
        return;
    }
    try {
        const std::optional<std::vector<BilledClient>> clients =
            fromWorkFile([] { return readBilledClients(kBillingWorkFile); });
        if (!clients) {
            return;  // more clients than the table holds: nothing is printed
        }
        ReportPrinter out;
        for (const BilledClient& client : *clients) {
            if (envelopeFor(out, client) == Next::Stop) {
                break;
            }
        }
        out.finish();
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
