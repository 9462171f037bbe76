// Reports > Billing: the summary of the invoices of the last billing run, printed from
// BILLING.RPT: a page header, three lines per invoice (15 to a page, the operator changing the
// sheet between pages) and a line of grand totals.
#pragma once

#include <string>

#include "billing/report_files.h"
#include "dos/basic.h"

namespace billing {

// The grand totals of the report, summed in fixed point.
struct BillingTotals {
    dos::basic::Currency total;
    dos::basic::Currency airline;
    dos::basic::Currency courier;
    dos::basic::Currency agent;
    void add(const reports::InvoiceSummary& s);
};

// The printed lines of the report. today is the system date "MM-DD-YYYY".
std::string billingReportDateLine(const std::string& today);
std::string billingReportEntryLine1(const reports::InvoiceSummary& s);
std::string billingReportEntryLine2(const reports::InvoiceSummary& s);
std::string billingReportTotalsLine(const BillingTotals& t);

// The whole report, every question and message included.
void PrintBillingReport();

}  // namespace billing
