// Decimal digit strings: the one place where binary numbers become decimal digits.
#include "dos/basic_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "dos/error.h"

namespace dos::basic::detail {

namespace {

// Turns a binary double or a scaled integer into a sign, a digit string and a decimal exponent,
// then builds text from that form alone. Both producers strip trailing zeros, so 1500 is held as
// digits 15 with exponent 3, and zero is an empty string that each consumer tests before it reads
// a digit. One consumer rounds again, to a number of decimals; the other lays the digits out as
// they stand and leaves the sign to its caller.
void stripTrailingZeros(std::string& s) {
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
}

// Adds one to a string of decimal digits; returns true when it grew by a digit ("99" -> "100").
bool increment(std::string& s) {
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    // Reached only when no digit stopped the carry, so all of them are 0 by now.
    s.insert(s.begin(), '1');
    return true;
}

}  // namespace

Digits significantDigits(double value, int significant) {
    if (!std::isfinite(value)) {
        throw DosError(ErrorKind::Overflow, "Overflow");
    }
    Digits d;
    if (value == 0.0) {
        return d;
    }
    d.negative = value < 0.0;
    // Scientific form "d.ddddde+XX" of the magnitude: correctly rounded, locale independent.
    char buf[64];
    // The precision counts digits after the point, hence one less than the significant digits.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                             significant - 1);
    std::string text(buf, res.ptr);
    auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            d.digits.push_back(text[i]);
        }
    }
    // Rounding has already moved this exponent: 9.9999999 to seven digits reads 1.000000e+01,
    // giving digits 1 and exponent 1.
    d.exponent = std::atoi(text.c_str() + e + 1);
    stripTrailingZeros(d.digits);
    return d;
}

Digits scaledDigits(std::int64_t units, int scale) {
    Digits d;
    if (units == 0) {
        return d;
    }
    d.negative = units < 0;
    // The magnitude as unsigned so that the most negative value has one too.
    std::uint64_t magnitude = d.negative ? std::uint64_t{0} - static_cast<std::uint64_t>(units)
                                         : static_cast<std::uint64_t>(units);
    d.digits = std::to_string(magnitude);
    // Must come before the stripping, since the size has to count the zeros: 12500 at scale 4 has
    // exponent 0 and digits 125, which is 1.25.
    d.exponent = static_cast<int>(d.digits.size()) - 1 - scale;
    stripTrailingZeros(d.digits);
    return d;
}

Fixed roundToPlaces(const Digits& d, int places) {
    Fixed f;
    // n = |value| * 10^places rounded half away from zero, as a digit string.
    std::string n;
    const int kept = d.exponent + places + 1;  // digits left of the rounding point
    const int count = static_cast<int>(d.digits.size());
    if (d.digits.empty() || kept < 0) {
        n = "0";
    } else if (kept == 0) {
        // The first digit alone decides: 0.05 to one place has nothing kept and rounds up to 0.1.
        n = d.digits[0] >= '5' ? "1" : "0";
    } else {
        n = d.digits.substr(0, static_cast<std::size_t>(std::min(kept, count)));
        if (kept > count) {
            n.append(static_cast<std::size_t>(kept - count), '0');
        } else if (kept < count && d.digits[static_cast<std::size_t>(kept)] >= '5') {
            // A grown string needs no correction because the split below counts from the right:
            // 9.96 to one place goes from 99 to 100, then 10 and 0.
            increment(n);
        }
    }
    const bool zero = n.find_first_not_of('0') == std::string::npos;
    f.negative = d.negative && !zero;
    // Leaves at least one digit for the whole part: 5 with two places becomes 005, so the fraction
    // is 05.
    if (n.size() <= static_cast<std::size_t>(places)) {
        n.insert(0, static_cast<std::size_t>(places) + 1 - n.size(), '0');
    }
    f.fraction = n.substr(n.size() - static_cast<std::size_t>(places));
    f.whole = n.substr(0, n.size() - static_cast<std::size_t>(places));
    auto first = f.whole.find_first_not_of('0');
    f.whole = first == std::string::npos ? std::string() : f.whole.substr(first);
    return f;
}

std::string basicText(const Digits& d, int precision) {
    if (d.digits.empty()) {
        return "0";
    }
    const std::string& s = d.digits;
    const int e = d.exponent;
    const int count = static_cast<int>(s.size());
    std::string out;
    if (e < -4 || e >= precision) {
        out.push_back(s[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(s, 1);
        }
        out.push_back('E');
        out.push_back(e < 0 ? '-' : '+');
        std::string ex = std::to_string(std::abs(e));
        if (ex.size() < 2) {
            ex.insert(0, "0");
        }
        out += ex;
    } else if (e < 0) {
        out = ".";
        // Digits 25 with exponent -4 get three zeros: .00025.
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += s;
    } else if (count <= e + 1) {
        out = s;
        out.append(static_cast<std::size_t>(e + 1 - count), '0');
    } else {
        out = s.substr(0, static_cast<std::size_t>(e) + 1);
        out.push_back('.');
        out.append(s, static_cast<std::size_t>(e) + 1);
    }
    return out;
}

}  // namespace dos::basic::detail
