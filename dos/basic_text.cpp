// Fixed-length text fields and the blank trimming and upper-casing of BASIC strings.
#include <string>

#include "dos/basic.h"
#include "dos/scan_text.h"

namespace dos::basic {

// Builds new strings from views: cut or padded to an exact width, trimmed, or upper-cased, with
// the right trim and the case mapping left to shared helpers.
std::string fixedField(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string rtrim(std::string_view text) {
    return std::string(text.substr(0, rtrimmedLength(text)));
}

std::string ltrim(std::string_view text) {
    auto begin = text.find_first_not_of(' ');
    // An empty or all-blank text has no start position, and substr would throw on npos.
    return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin));
}

char upper(char c) {
    return scan::upperChar(c);
}

std::string upper(std::string_view text) {
    std::string out(text.size(), '\0');
    scan::upperInto(text, out.data());
    return out;
}

}  // namespace dos::basic
