/*
 * Builds the billing report's lines and the envelopes' lines as strings, without printing them. An
 * entry's amounts are formatted one by one, while BillingTotals gathers the same amounts for the
 * closing line. Both narrow the airline and agent sums to single precision first, and both take
 * the courier sum straight to fixed point; a change to one path needs the same change in the
 * other.
 */
#include "ledger/report_lines.h"

#include "ledger/money.h"

namespace ledger {

namespace {

using dos::basic::Currency;
using dos::basic::formatUsing;
using dos::basic::formatUsingSingle;

Currency fixedPoint(double v) {
    return Currency::fromDouble(v);
}
float single(double v) {
    return static_cast<float>(v);
}

}  // namespace

void BillingTotals::add(const InvoiceSummary& s) {
    addMoney(total, s.Total);
    // An airline sum of 16777217 is added as 16777216, the nearest single. If this add throws, the
    // total above already holds the entry.
    addMoney(airline, fixedPoint(static_cast<double>(single(s.AirlineSum))));
    addMoney(courier, fixedPoint(s.CourierSum));
    addMoney(agent, fixedPoint(static_cast<double>(single(s.AgentSum))));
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

std::string billingReportEntryLine1(const InvoiceSummary& s) {
    return "   " + s.ClientName + "   Date: " + s.RunDate + "   Invoice #" +
           dos::basic::str(s.InvoiceNumber);
}

std::string billingReportEntryLine2(const InvoiceSummary& s) {
    return dos::basic::PrintLine()
        .text("")
        .zone()
        .text("     ")
        .text(formatUsing("$########0.00", s.Total))
        .zone()
        .text("   ")
        .text(formatUsingSingle("$######0.00", single(s.AirlineSum)))
        .zone()
        .text("  ")
        .text(formatUsing("$######0.00", fixedPoint(s.CourierSum)))
        .zone()
        .text("  ")
        .text(formatUsingSingle("$######0.00", single(s.AgentSum)))
        .str();
}

// Each picture has one digit place more than the entry line's, since these sums run over many
// entries.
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

std::vector<std::string> envelopeLines(const BilledClient& client) {
    const std::string margin(36, ' ');
    std::vector<std::string> lines(10);
    lines.push_back(margin + client.name);
    lines.push_back(margin + "ATTN: Accounts Payable");
    lines.push_back(margin + client.address);
    lines.push_back(margin + client.city);
    // Pads the fourteen lines so far with five empty ones, which keeps every envelope the same
    // length.
    lines.resize(19);
    return lines;
}

}  // namespace ledger
