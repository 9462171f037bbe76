// The currency type: whole units of 1/10000.
#include <cmath>

#include "dos/basic.h"
#include "dos/error.h"

namespace dos::basic {

void Currency::overflow() {
    throw DosError(ErrorKind::Overflow, "Overflow");
}

Currency Currency::fromDouble(double v) {
    // The largest magnitude the 64-bit units hold, 922337203685477.5807, rounded down to what
    // a double can tell apart from the limit.
    constexpr double kLimit = 9.2233720368547e18;
    double units = roundHalfEven(v * 10000.0);
    if (!(std::fabs(units) < kLimit)) {  // also catches NaN
        throw DosError(ErrorKind::Overflow, "Overflow");
    }
    return Currency(static_cast<std::int64_t>(units));
}

}  // namespace dos::basic
