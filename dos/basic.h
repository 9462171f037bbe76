// The BASIC-compatible number and text rules that screens, files and printed reports rely on.
// Everything that prints or stores a number goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dos::basic {

// STR$ of integers: " 12", "-3" (leading blank when not negative).
std::string str(long long value);
// STR$ of a single (7 significant digits) and a double (15): " .5", "-1.25", " 1E+07",
// " 1.5E-05", " 3.333333E-08"; no leading zero before the point. Fixed notation while the
// decimal exponent is -4 .. precision-1 (" .0001", " 1234567"), otherwise the exponent form
// (" 1E-05", " 1E+07" as a single). A value that is not finite throws DosError Overflow (6).
std::string strSingle(float value);
std::string strDouble(double value);
// The same digits without the leading blank of a non-negative number (for WRITE # items).
std::string trimmedSingle(float value);
std::string trimmedDouble(double value);

// VAL: leading blanks skipped, the longest numeric prefix read ("3abc" is 3, "" is 0,
// "1E3" is 1000, "&H" prefixes are not read). Blanks inside digits are skipped as BASIC does.
// A number beyond the range of a double throws DosError Overflow (6); a tiny one reads as 0.
double val(std::string_view text);

// CINT: rounds half to even into a 16-bit integer; outside -32768..32767 throws
// DosError Overflow (6).
std::int16_t cint(double value);
// Half-to-even rounding to a whole number, without range limits.
double roundHalfEven(double value);

// A fixed-length field: the leftmost width characters, padded on the right with blanks.
std::string fixedField(std::string_view text, std::size_t width);
// RTRIM$ and LTRIM$ of blanks.
std::string rtrim(std::string_view text);
// The length RTRIM$ leaves: the blanks at the end passed eight at a time (padded fields are
// trimmed on every line of a large file or print run).
inline std::size_t rtrimmedLength(std::string_view text) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    std::size_t n = text.size();
    for (std::uint64_t word = 0; n >= sizeof word; n -= sizeof word) {
        std::memcpy(&word, text.data() + n - sizeof word, sizeof word);
        if (word != kBlanks) {
            break;
        }
    }
    while (n > 0 && text[n - 1] == ' ') {
        --n;
    }
    return n;
}
std::string ltrim(std::string_view text);
// UCASE$ of ASCII letters (CP437 bytes above 127 unchanged).
std::string upper(std::string_view text);
// One byte by the same rule.
char upper(char c);

// The currency type: fixed point with four decimals, exact sums of cents.
class Currency {
  public:
    constexpr Currency() = default;
    static Currency fromDouble(double v);  // rounded half to even at four decimals
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
    std::int64_t units() const { return units_; }  // value * 10000
    double toDouble() const { return static_cast<double>(units_) / 10000.0; }
    // A sum or difference beyond the type's range is an Overflow (dos::DosError), as BASIC
    // reports it; it never wraps.
    Currency& operator+=(Currency o) {
        std::int64_t u = 0;
        if (__builtin_add_overflow(units_, o.units_, &u)) {
            overflow();  // the sum stays as it was
        }
        units_ = u;
        return *this;
    }
    Currency& operator-=(Currency o) {
        std::int64_t u = 0;
        if (__builtin_sub_overflow(units_, o.units_, &u)) {
            overflow();  // the sum stays as it was
        }
        units_ = u;
        return *this;
    }
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, double f) { return fromDouble(a.toDouble() * f); }
    friend auto operator<=>(Currency, Currency) = default;

  private:
    [[noreturn]] static void overflow();
    constexpr explicit Currency(std::int64_t u) : units_(u) {}
    std::int64_t units_ = 0;
};

// PRINT USING with a numeric mask.
//  "$$#####.##" / "$$#######.##": right-aligned in the mask's width (10 / 12 columns), the dollar
//  sign floating before the first digit, two decimals; a number too wide gets a "%" prefix.
//  "$#####0.00" kind: a literal "$", the digits needed (at least one before the point) and two
//  decimals, no padding: 1234.5 gives "$1234.50", 0 gives "$0.00".
//  Plain "###.##" style masks work too (right-aligned, "%" on overflow).
//  Rounding to the mask's decimals is half away from zero, on the value's own decimal digits
//  (15 significant for a double, 7 for a single, exact for currency). A negative amount puts
//  its minus sign before the dollar sign ("-$12.50", "   -$12.50"); a value that rounds to
//  zero prints without a sign. An unsupported mask throws std::invalid_argument.
std::string formatUsing(std::string_view mask, double value);
std::string formatUsing(std::string_view mask, Currency value);
std::string formatUsingSingle(std::string_view mask, float value);

// STR$ of a currency value: every whole digit, at most four decimals, no exponent (" 12.5").
std::string strCurrency(Currency value);
// The same without the leading blank of a non-negative value (for WRITE # items: "12.5").
std::string trimmedCurrency(Currency value);

// A number PRINTed as such: leading blank or minus and a trailing blank (" 12 ", "-3 ").
std::string printNumber(long long value);
std::string printNumber(float value);
std::string printNumber(int value);  // so that int and 16-bit arguments pick the integer form

// A line being PRINTed: text appended at the column, zone steps to the next 14-column zone
// (zones start at columns 1, 15, 29, 43, 57, 71). Text that ends exactly at a zone's end is
// followed, on a zone step, by a full 14 blanks.
class PrintLine {
  public:
    PrintLine& text(std::string_view s);
    PrintLine& number(long long v);  // printNumber
    PrintLine& number(float v);
    PrintLine& number(int v);
    PrintLine& zone();           // the ',' separator of PRINT
    PrintLine& tab(int column);  // TAB(n): to column n (1-based), next line not handled
    PrintLine& spaces(int n);    // SPC(n)
    const std::string& str() const { return s_; }
    int column() const { return static_cast<int>(s_.size()) + 1; }

  private:
    std::string s_;
};

}  // namespace dos::basic
