// The sums of money of the invoices and the reports. Every sum goes through one of these adds:
// a sum beyond its type's range is an Overflow (dos::DosError), which ends the run or report
// as any other failure does, never a wrapped or infinite figure on paper.
#pragma once

#include <cmath>
#include <limits>

#include "dos/basic.h"

namespace ledger {

[[noreturn]] void moneyOverflow();

// A fixed-point sum (four decimals); the sum stays as it was when it overflows.
inline void addMoney(dos::basic::Currency& sum, dos::basic::Currency value) {
    sum += value;  // checked: throws Overflow
}

// A single-precision sum: the addition in double precision, the result kept as a single; a
// result beyond the single's range is an overflow.
inline void addSingle(float& sum, double value) {
    const double result = static_cast<double>(sum) + value;
    if (!(std::fabs(result) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        moneyOverflow();
    }
    sum = static_cast<float>(result);
}

}  // namespace ledger
