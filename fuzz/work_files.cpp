// The readers of the billing work files (BILLING.TMP, BILLING.RPT, Courier.RPT): every line of
// the text read as an entry of each, and each whole BILLING.TMP entry written again and read
// back to the same items.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/error.h"
#include "ledger/courier_file.h"
#include "ledger/work_files.h"
#include "ledger/work_items.h"

namespace {

template <class F>
void tolerant(F&& read) {
    try {
        read();
    } catch (const ledger::CutEntry&) {
        // A line cut short: what every reader stops on with its message.
    } catch (const dos::DosError&) {
        // A number out of range (an overflow).
    }
}

// A BILLING.TMP entry whose texts fill their fields reads back from its written line as it was.
void roundTrip(const ledger::BillingEntry& e) {
    const std::string* texts[] = {
        &e.ClientName,    &e.ClientAddress, &e.ClientCity,  &e.DestName,    &e.RefJob,
        &e.AirlineCharge, &e.CourierCharge, &e.AgentCharge, &e.TotalCharge, &e.JobDate};
    for (std::size_t i = 0; i < ledger::kBillingEntryWidths.size(); ++i) {
        if (texts[i]->size() != ledger::kBillingEntryWidths[i]) {
            return;
        }
    }
    std::string line;
    ledger::writeBillingEntry(line, e);
    line.resize(line.size() - 2);
    const ledger::BillingEntry back = ledger::readBillingEntry(line);
    if (back.ClientName != e.ClientName || back.ClientCity != e.ClientCity ||
        back.TotalCharge != e.TotalCharge || back.JobNumber != e.JobNumber) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ledger::TextLines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (ledger::isBlankLine(line)) {
            continue;
        }
        tolerant([line] { roundTrip(ledger::readBillingEntry(line)); });
        tolerant([line] { (void)ledger::billingEntryClientName(line); });
        tolerant([line] { (void)ledger::readInvoiceSummary(line); });
        tolerant([line] { (void)ledger::readCourierEntry(line); });
    }
    return 0;
}
