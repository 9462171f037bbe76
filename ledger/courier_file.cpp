#include "ledger/courier_file.h"

#include <array>
#include <cstring>

#include "ledger/work_items.h"

namespace ledger {

void writeCourierEntry(std::string& out, std::string_view courier, std::string_view charge,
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

CourierEntry readCourierEntry(std::string_view line) {
    static constexpr std::array<std::size_t, 3> kWidths = {15, 8, 0};
    std::array<std::string_view, kWidths.size()> items;
    if (splitItems(line, kWidths, items) < items.size()) {
        throw CutEntry{std::string(kCourierWorkFile)};
    }
    return CourierEntry{std::string(items[0]), std::string(items[1]), wholeNumberItem(items[2])};
}

}  // namespace ledger
