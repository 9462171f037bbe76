// Courier.RPT, the courier report's work file: one CourierEntry per job of the day file, in
// job order: the courier (15 characters with their padding) and the courier charge (the 8
// characters as typed), both quoted, and the job number. Lines follow the item rule of
// ledger/work_items.h.
#pragma once

#include <charconv>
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

// The longest line writeCourierEntry puts at a place, and the texts it takes there: any
// whose two lengths add up to no more than kCourierTexts (the fields are 15 and 8).
inline constexpr std::size_t kCourierEntryLongest = 96;
inline constexpr std::size_t kCourierTexts = kCourierEntryLongest - 24;

// The line of an entry, CR LF included, written at to (room for kCourierEntryLongest bytes;
// the two texts no longer than kCourierTexts together); returns its length. Inline: a report
// writes one per job of a day, and the widths of its two fields are known where it is called.
inline std::size_t writeCourierEntry(char* to, std::string_view courier, std::string_view charge,
                                     int jobNumber) {
    std::size_t n = 0;
    const auto quoted = [&](std::string_view text) {
        to[n++] = '"';
        copyTextItem(to + n, text.data(), text.size());
        n += text.size();
        to[n++] = '"';
        to[n++] = ',';
    };
    quoted(courier);
    quoted(charge);
    // The job number's digits (a minus first), in the room after the two texts (24 bytes less
    // the quotes and commas: 11 or more).
    n = static_cast<std::size_t>(std::to_chars(to + n, to + n + 11, jobNumber).ptr - to);
    to[n++] = '\r';
    to[n++] = '\n';
    return n;
}

// The line of an entry, CR LF included, appended to out.
inline void writeCourierEntry(std::string& out, std::string_view courier, std::string_view charge,
                              int jobNumber) {
    if (courier.size() + charge.size() > kCourierTexts) {
        appendTextItem(out, courier);
        out += ',';
        appendTextItem(out, charge);
        out += ',';
        appendWholeNumber(out, jobNumber);
        out += "\r\n";
        return;
    }
    char line[kCourierEntryLongest];
    out.append(line, writeCourierEntry(line, courier, charge, jobNumber));
}

// The entry of one line (without its line end); fewer than three items throw CutEntry.
CourierEntry readCourierEntry(std::string_view line);

}  // namespace ledger
