#include "ledger/invoice_layout.h"

#include <algorithm>
#include <cstring>

namespace ledger {

namespace {

const std::string kIndent = "   ";

// The text in width columns: cut, or with blanks after it.
void appendField(std::string& out, std::string_view text, std::size_t width) {
    const std::size_t n = std::min(text.size(), width);
    out.append(text.substr(0, n));
    out.append(width - n, ' ');
}

}  // namespace

void appendInvoiceHeader(std::string& out, std::string_view name, std::string_view address,
                         std::string_view city, std::string_view runDate,
                         std::int32_t invoiceNumber, int page) {
    // The client block fills columns 1-33; the right block starts at column 57.
    constexpr std::size_t kGap = 23;
    const auto clientLine = [&out](std::string_view text, std::string_view right,
                                   std::string_view value) {
        out += kIndent;
        appendField(out, text, 30);
        out.append(kGap, ' ');
        out += right;
        out += value;
        out += "\r\n";
    };
    for (int i = 0; i < 9; ++i) {
        out += "\r\n";
    }
    clientLine(name, "Date: ", runDate);
    clientLine(address, "Invoice #:", dos::basic::str(invoiceNumber));
    clientLine(city, "Page #   :", dos::basic::str(page));
    out += "\r\n\r\n\r\n";
    out += "   Job Date:  Ref/Job:       To:                               Charge:\r\n";
    out += kIndent;
    out.append(72, '-');
    out += "\r\n";
}

void appendJobLine(std::string& out, std::string_view jobDate, std::string_view refJob,
                   std::string_view dest, std::string_view amount) {
    // Three blanks, the date in 8, three blanks, the reference in 13, two blanks, the
    // destination in 30, the amount, CR LF: the fixed part built in place at once.
    constexpr std::size_t kFixed = 3 + 8 + 3 + 13 + 2 + 30;
    const std::size_t at = out.size();
    out.resize(at + kFixed, ' ');
    char* p = out.data() + at;
    const auto put = [](char* to, std::string_view text, std::size_t width) {
        if (!text.empty()) {  // an empty item's view may hold no storage at all
            std::memcpy(to, text.data(), std::min(text.size(), width));
        }
    };
    put(p + 3, jobDate, 8);
    put(p + 3 + 8 + 3, refJob, 13);
    put(p + 3 + 8 + 3 + 13 + 2, dest, 30);
    out += amount;
    out += "\r\n";
}

std::string jobAmountText(double totalCharge) {
    return dos::basic::formatUsing("$$#####.##", totalCharge);
}

std::string pageBreakLine() {
    return kIndent + std::string(70, '-');
}

std::vector<std::string> invoiceFooter(dos::basic::Currency total) {
    return {kIndent + std::string(72, '-'), std::string(42, ' ') + "Total Charges: " +
                                                dos::basic::formatUsing("$$#######.##", total)};
}

std::string invoicePromptText(std::string_view clientName) {
    return "   After current page is printed \r    Insert new page in printer.\r"
           "    ---------------------------\rPrint invoice for: \r" +
           std::string(clientName) + " ?";
}

}  // namespace ledger
