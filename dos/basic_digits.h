// Decimal digit strings behind the number rules: a number is taken apart into its significant
// decimal digits once (rounded to the precision of its type) and every text form is built
// from those digits, so no output depends on the C locale or on printf.
#pragma once

#include <cstdint>
#include <string>

namespace dos::basic::detail {

// value = (negative ? -1 : 1) * d1.d2d3...dn * 10^exponent; digits has no leading or trailing
// zeros and is empty for zero.
struct Digits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The value rounded (to nearest, ties to even on the exact binary value) to `significant`
// decimal digits. Not finite: throws DosError Overflow.
Digits significantDigits(double value, int significant);
// The exact digits of a fixed-point number units / 10^scale.
Digits scaledDigits(std::int64_t units, int scale);

// The digits rounded half away from zero to `places` decimals: the whole part without leading
// zeros (empty when it is 0) and exactly `places` fraction digits.
struct Fixed {
    bool negative = false;  // false when the rounded value is zero
    std::string whole;
    std::string fraction;
};
Fixed roundToPlaces(const Digits& d, int places);

// The BASIC text of the digits without any sign: fixed notation while the exponent lies in
// -4..precision-1, otherwise d.dddE+XX; no zero before the point (".5").
std::string basicText(const Digits& d, int precision);

}  // namespace dos::basic::detail
