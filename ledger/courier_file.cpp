/*
 * Writes a courier entry as one comma-separated line and reads it back by position, so both
 * functions must keep the same item order.
 */
#include "ledger/courier_file.h"

#include <array>

#include "ledger/work_items.h"

namespace ledger {

void writeCourierEntry(std::string& out, std::string_view courier, std::string_view charge,
                       int jobNumber) {
    appendTextItem(out, courier);
    out += ',';
    appendTextItem(out, charge);
    out += ',';
    appendWholeNumber(out, jobNumber);
    out += "\r\n";
}

CourierEntry readCourierEntry(std::string_view line) {
    static constexpr std::array<std::size_t, 3> kWidths = {15, 8, 0};
    std::array<std::string_view, kWidths.size()> items;
    // Checked before any item is used: a line holding only two would leave items[2] unfilled.
    if (splitItems(line, kWidths, items) < items.size()) {
        throw CutEntry{std::string(kCourierWorkFile)};
    }
    // The items are only views; the copied strings let the entry outlive them.
    return CourierEntry{std::string(items[0]), std::string(items[1]), wholeNumberItem(items[2])};
}

}  // namespace ledger
