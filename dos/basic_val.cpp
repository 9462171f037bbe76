// Text to number (VAL) and the rounding of reals into whole numbers (CINT).
#include <charconv>
#include <cmath>
#include <string>

#include "dos/basic.h"
#include "dos/error.h"

namespace dos::basic {

namespace {

// VAL passes over blanks, tabs and line feeds wherever they stand in the number.
bool skipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}
    // The next character that is not skipped, or 0 at the end.
    char peek() {
        while (pos_ < text_.size() && skipped(text_[pos_])) {
            ++pos_;
        }
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void next() { ++pos_; }
    std::size_t mark() const { return pos_; }
    void reset(std::size_t mark) { pos_ = mark; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The decimal exponent of the first significant digit of whole.fraction (not all zeros).
int leadingExponent(const std::string& whole, const std::string& fraction) {
    auto w = whole.find_first_not_of('0');
    if (w != std::string::npos) {
        return static_cast<int>(whole.size() - w) - 1;
    }
    return -static_cast<int>(fraction.find_first_not_of('0')) - 1;
}

}  // namespace

double val(std::string_view text) {
    Scanner in(text);
    bool negative = false;
    if (char c = in.peek(); c == '+' || c == '-') {
        negative = c == '-';
        in.next();
    }
    std::string whole;
    std::string fraction;
    bool point = false;
    for (char c = in.peek(); digit(c) || (c == '.' && !point); c = in.peek()) {
        if (c == '.') {
            point = true;
        } else {
            (point ? fraction : whole).push_back(c);
        }
        in.next();
    }
    if (whole.empty() && fraction.empty()) {
        return 0.0;
    }
    // The exponent counts only when digits follow the letter (and its sign): "1e" is 1.
    long exponent = 0;
    if (char c = in.peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        std::size_t before = in.mark();
        in.next();
        bool expNegative = false;
        if (char s = in.peek(); s == '+' || s == '-') {
            expNegative = s == '-';
            in.next();
        }
        bool any = false;
        for (char d = in.peek(); digit(d); d = in.peek()) {
            any = true;
            if (exponent < 100000) {  // far past any double; keeps the sum from overflowing
                exponent = exponent * 10 + (d - '0');
            }
            in.next();
        }
        if (!any) {
            in.reset(before);
            exponent = 0;
        } else if (expNegative) {
            exponent = -exponent;
        }
    }
    if ((whole + fraction).find_first_not_of('0') == std::string::npos) {
        return 0.0;  // zero whatever its exponent
    }
    const long magnitude = leadingExponent(whole, fraction) + exponent;
    if (magnitude < -400) {
        return negative ? -0.0 : 0.0;
    }
    if (magnitude > 400) {
        throw DosError(ErrorKind::Overflow, "Overflow");
    }
    std::string clean =
        (whole.empty() ? "0" : whole) + "." + fraction + "e" + std::to_string(exponent);
    double value = 0.0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        if (magnitude >= 0) {
            throw DosError(ErrorKind::Overflow, "Overflow");
        }
        value = 0.0;
    }
    return negative ? -value : value;
}

double roundHalfEven(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 4503599627370496.0) {  // 2^52: whole already
        return value;
    }
    double lower = std::floor(value);
    double diff = value - lower;
    if (diff > 0.5) {
        return lower + 1.0;
    }
    if (diff < 0.5) {
        return lower;
    }
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::int16_t cint(double value) {
    double r = roundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0)) {  // also catches NaN
        throw DosError(ErrorKind::Overflow, "Overflow");
    }
    return static_cast<std::int16_t>(r);
}

}  // namespace dos::basic
