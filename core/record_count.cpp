#include "core/record_count.h"

namespace core {

std::int16_t roundedRecordCount(std::uint64_t length, std::uint64_t recordLength,
                                std::int16_t limit) {
    std::uint64_t whole = length / recordLength;
    const std::uint64_t rest = length % recordLength;
    // Compare twice the remainder with the record length: above half rounds up, exactly half
    // rounds to the even neighbour.
    if (2 * rest > recordLength || (2 * rest == recordLength && whole % 2 == 1)) {
        ++whole;
    }
    const auto cap = static_cast<std::uint64_t>(limit);
    return static_cast<std::int16_t>(whole < cap ? whole : cap);
}

std::int16_t wholeRecordCount(std::uint64_t length, std::uint64_t recordLength,
                              std::int16_t limit) {
    const std::uint64_t whole = length / recordLength;
    const auto cap = static_cast<std::uint64_t>(limit);
    return static_cast<std::int16_t>(whole < cap ? whole : cap);
}

}  // namespace core
