// Reports > Billing: the summary of the invoices of the last billing run, printed from
// BILLING.RPT: a page header, three lines per invoice (15 to a page, the operator changing the
// sheet between pages) and a line of grand totals. The lines are the core's
// (ledger/report_lines.h).
#pragma once

namespace billing {

// The whole report, every question and message included.
void PrintBillingReport();

}  // namespace billing
