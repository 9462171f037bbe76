// Courier.RPT, the courier report's work file: one CourierEntry per job of the day file, in
// job order: the courier (15 characters with their padding) and the courier charge (the 8
// characters as typed), both quoted, and the job number. Lines follow the item rule of
// ledger/work_items.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ledger/work_items.h"

namespace ledger {

inline constexpr std::string_view kCourierWorkFile = "Courier.RPT";

struct CourierEntry {
    std::string Courier;  // 15
    std::string Charge;   // 8, as typed
    std::int32_t JobNumber = 0;
};

// The line of an entry, CR LF included, appended to out (inline: a report writes one per job
// of a day, and the widths of its two fields are known where it is called).
inline void writeCourierEntry(std::string& out, std::string_view courier, std::string_view charge,
                              int jobNumber) {
    // A report writes one line per job of a day: built in place, then appended at once.
    char line[96];
    if (courier.size() + charge.size() > sizeof line - 24) {
        appendTextItem(out, courier);
        out += ',';
        appendTextItem(out, charge);
        out += ',';
        appendWholeNumber(out, jobNumber);
        out += "\r\n";
        return;
    }
    std::size_t n = 0;
    const auto quoted = [&](std::string_view text) {
        line[n++] = '"';
        copyTextItem(line + n, text.data(), text.size());
        n += text.size();
        line[n++] = '"';
        line[n++] = ',';
    };
    quoted(courier);
    quoted(charge);
    char digits[12];
    int d = 0;
    unsigned v =
        jobNumber < 0 ? 0u - static_cast<unsigned>(jobNumber) : static_cast<unsigned>(jobNumber);
    do {
        digits[d++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (jobNumber < 0) {
        line[n++] = '-';
    }
    while (d > 0) {
        line[n++] = digits[--d];
    }
    line[n++] = '\r';
    line[n++] = '\n';
    out.append(line, n);
}

// The entry of one line (without its line end); fewer than three items throw CutEntry.
CourierEntry readCourierEntry(std::string_view line);

}  // namespace ledger
