// Numbers printed as items and the layout of a PRINTed line: zones, TAB and SPC.
#include <string>

#include "dos/basic.h"

namespace dos::basic {

namespace {
constexpr std::size_t kZoneWidth = 14;
}

std::string printNumber(long long value) {
    return str(value) + " ";
}

std::string printNumber(float value) {
    return strSingle(value) + " ";
}

std::string printNumber(int value) {
    return printNumber(static_cast<long long>(value));
}

PrintLine& PrintLine::text(std::string_view s) {
    s_ += s;
    return *this;
}

PrintLine& PrintLine::number(long long v) {
    return text(printNumber(v));
}

PrintLine& PrintLine::number(float v) {
    return text(printNumber(v));
}

PrintLine& PrintLine::number(int v) {
    return text(printNumber(v));
}

// A zone step always moves: from inside a zone to the start of the next one, and from a zone's
// start (text that ended exactly at the end of the zone before, or an empty line) a full zone
// on. Lines are not wrapped at the right margin.
PrintLine& PrintLine::zone() {
    s_.append(kZoneWidth - s_.size() % kZoneWidth, ' ');
    return *this;
}

// Columns already passed are not gone back to.
PrintLine& PrintLine::tab(int column) {
    if (column > 0 && static_cast<std::size_t>(column) > s_.size() + 1) {
        s_.append(static_cast<std::size_t>(column) - 1 - s_.size(), ' ');
    }
    return *this;
}

PrintLine& PrintLine::spaces(int n) {
    if (n > 0) {
        s_.append(static_cast<std::size_t>(n), ' ');
    }
    return *this;
}

}  // namespace dos::basic
