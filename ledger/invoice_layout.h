// The printed lines of an invoice, to the column, and the question asked before each sheet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/basic.h"

namespace ledger {

// The 17 header lines of a page: 9 empty lines; the client's name, address and city from
// column 4 beside "Date: " and the run date, "Invoice #:" and the number, "Page #   :" and the
// page (numbers with their leading blank, from column 67); 3 empty lines; the column heading
// and a line of 72 hyphens.
// Appended to out, each line with its CR LF.
void appendInvoiceHeader(std::string& out, std::string_view name, std::string_view address,
                         std::string_view city, std::string_view runDate,
                         std::int32_t invoiceNumber, int page);
// A job's line appended to out, with its CR LF: the date in columns 4-11, the reference in
// 15-27, the destination in 30-59 and the amount (already in the job mask) in 60-69.
void appendJobLine(std::string& out, std::string_view jobDate, std::string_view refJob,
                   std::string_view dest, std::string_view amount);
// A total charge in the job line's mask "$$#####.##".
std::string jobAmountText(double totalCharge);
// After the 35th job of a page: three blanks and 70 hyphens.
std::string pageBreakLine();
// The two footer lines: 72 hyphens, then "Total Charges: " and the invoice total.
std::vector<std::string> invoiceFooter(dos::basic::Currency total);

// The question before a sheet of a client's invoice.
std::string invoicePromptText(std::string_view clientName);

}  // namespace ledger
