// Number to text (STR$ and the items of WRITE #).
//
// Singles show at most 7 significant digits, doubles 15, currency all its digits with at most
// four decimals. Fixed notation is used while the decimal exponent lies between -4 and the
// precision minus one, so .0001 and 1234567 stay fixed while .00001 reads 1E-05 and 10000000
// (as a single) reads 1E+07; this is the rule the forms toolkit's number conversion follows.
// There is never a zero before the point (" .5", "-.25") and the exponent has at least two
// digits with its sign.
#include <string>

#include "dos/basic.h"
#include "dos/basic_digits.h"

namespace dos::basic {

namespace {

constexpr int kSinglePrecision = 7;
constexpr int kDoublePrecision = 15;
// Wider than any currency value, so currency never takes the exponent form.
constexpr int kCurrencyPrecision = 30;

std::string withSign(const detail::Digits& d, int precision, bool blank) {
    std::string body = detail::basicText(d, precision);
    if (d.negative) {
        return "-" + body;
    }
    return blank ? " " + body : body;
}

}  // namespace

std::string str(long long value) {
    std::string digits = std::to_string(value);
    return value < 0 ? digits : " " + digits;
}

std::string strSingle(float value) {
    return withSign(detail::significantDigits(value, kSinglePrecision), kSinglePrecision, true);
}

std::string strDouble(double value) {
    return withSign(detail::significantDigits(value, kDoublePrecision), kDoublePrecision, true);
}

std::string trimmedSingle(float value) {
    return withSign(detail::significantDigits(value, kSinglePrecision), kSinglePrecision, false);
}

std::string trimmedDouble(double value) {
    return withSign(detail::significantDigits(value, kDoublePrecision), kDoublePrecision, false);
}

std::string strCurrency(Currency value) {
    return withSign(detail::scaledDigits(value.units(), 4), kCurrencyPrecision, true);
}

std::string trimmedCurrency(Currency value) {
    return withSign(detail::scaledDigits(value.units(), 4), kCurrencyPrecision, false);
}

}  // namespace dos::basic
