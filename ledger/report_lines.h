// The printed lines of the billing report (from BILLING.RPT) and of the envelopes (from the
// client table of BILLING.TMP), to the column.
#pragma once

#include <string>
#include <vector>

#include "dos/basic.h"
#include "ledger/client_table.h"
#include "ledger/work_files.h"

namespace ledger {

// The grand totals of the billing report, summed in fixed point: the total and the courier
// sum of an entry as read, the airline and agent sums by way of single precision. A sum beyond
// the fixed-point range is an Overflow (dos::DosError).
struct BillingTotals {
    dos::basic::Currency total;
    dos::basic::Currency airline;
    dos::basic::Currency courier;
    dos::basic::Currency agent;
    void add(const InvoiceSummary& s);
};

// today is the system date "MM-DD-YYYY".
std::string billingReportDateLine(const std::string& today);
std::string billingReportEntryLine1(const InvoiceSummary& s);
std::string billingReportEntryLine2(const InvoiceSummary& s);
std::string billingReportTotalsLine(const BillingTotals& t);

// The printed lines of one envelope (19 lines).
std::vector<std::string> envelopeLines(const BilledClient& client);

}  // namespace ledger
