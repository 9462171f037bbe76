// Numeric masks of PRINT USING and of the toolkit's picture formatting.
//
// Two families of masks are understood:
//  - print masks of '#' digit positions and an optional '.', optionally led by "$$" (a dollar
//    sign floating before the first digit; the two characters count as one digit position and
//    the sign). The result is right-aligned in the mask's width; a digit before the point is
//    always shown (0.5 in "###.##" gives "  0.50") unless only the sign's room is left; a
//    number too wide for the field is shown whole behind a "%".
//  - picture masks with literal text before the digits (the "$" of "$#####0.00"), '#' digits
//    shown only when needed and '0' digits always shown: no padding and no overflow mark, the
//    number takes the digits it needs.
#include <stdexcept>
#include <string>

#include "dos/basic.h"
#include "dos/basic_digits.h"

namespace dos::basic {

namespace {

bool placeholder(char c) {
    return c == '#' || c == '0';
}

[[noreturn]] void badMask(std::string_view mask) {
    throw std::invalid_argument("unsupported number mask \"" + std::string(mask) + "\"");
}

std::string printMask(std::string_view mask, const detail::Digits& digits) {
    const bool dollar = mask.starts_with("$$");
    std::string_view body = dollar ? mask.substr(2) : mask;
    int before = 0;
    int after = 0;
    bool point = false;
    for (char c : body) {
        if (c == '.' && !point) {
            point = true;
        } else if (c == '#') {
            ++(point ? after : before);
        } else {
            badMask(mask);
        }
    }
    if (before + after == 0 && !dollar) {
        badMask(mask);
    }
    const detail::Fixed f = detail::roundToPlaces(digits, after);
    const std::string sign = f.negative ? "-" : "";
    const std::string cash = dollar ? "$" : "";
    const std::string tail = point ? "." + f.fraction : "";
    const std::size_t width = mask.size();
    std::string out = sign + cash + f.whole + tail;
    // The zero before the point stands in a digit position and gives way to the sign.
    if (f.whole.empty() && before + (dollar ? 1 : 0) > 0) {
        std::string withZero = sign + cash + "0" + tail;
        if (withZero.size() <= width || out.size() > width) {
            out = withZero;
        }
    }
    if (out.size() > width) {
        return "%" + out;
    }
    return std::string(width - out.size(), ' ') + out;
}

std::string pictureMask(std::string_view mask, const detail::Digits& digits) {
    std::size_t start = 0;
    while (start < mask.size() && !placeholder(mask[start]) && mask[start] != '.') {
        ++start;
    }
    const std::string_view prefix = mask.substr(0, start);
    std::size_t minWhole = 0;
    std::size_t places = 0;
    std::size_t minPlaces = 0;
    bool point = false;
    bool zeroSeen = false;
    for (char c : mask.substr(start)) {
        if (c == '.' && !point) {
            point = true;
        } else if (!placeholder(c)) {
            badMask(mask);
        } else if (point) {
            ++places;
            if (c == '0') {
                minPlaces = places;
            }
        } else {
            zeroSeen = zeroSeen || c == '0';
            if (zeroSeen) {
                ++minWhole;
            }
        }
    }
    if (minWhole == 0 && places == 0 && mask.find('#', start) == std::string_view::npos) {
        badMask(mask);
    }
    detail::Fixed f = detail::roundToPlaces(digits, static_cast<int>(places));
    while (f.fraction.size() > minPlaces && f.fraction.back() == '0') {
        f.fraction.pop_back();
    }
    if (f.whole.size() < minWhole) {
        f.whole.insert(0, minWhole - f.whole.size(), '0');
    }
    std::string out = f.negative ? "-" : "";
    out += prefix;
    out += f.whole;
    if (point) {
        out += "." + f.fraction;
    }
    return out;
}

std::string format(std::string_view mask, const detail::Digits& digits) {
    if (mask.empty()) {
        badMask(mask);
    }
    if (mask.starts_with("$$")) {
        return printMask(mask, digits);
    }
    if (mask.find('0') != std::string_view::npos || (mask[0] != '#' && mask[0] != '.')) {
        return pictureMask(mask, digits);
    }
    return printMask(mask, digits);
}

}  // namespace

std::string formatUsing(std::string_view mask, double value) {
    return format(mask, detail::significantDigits(value, 15));
}

std::string formatUsing(std::string_view mask, Currency value) {
    return format(mask, detail::scaledDigits(value.units(), 4));
}

std::string formatUsingSingle(std::string_view mask, float value) {
    return format(mask, detail::significantDigits(value, 7));
}

}  // namespace dos::basic
