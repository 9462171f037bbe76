#include "ledger/money.h"

#include <cmath>
#include <limits>

#include "dos/error.h"

namespace ledger {

void addMoney(dos::basic::Currency& sum, dos::basic::Currency value) {
    sum += value;  // checked: throws Overflow and leaves sum as it was
}

void addSingle(float& sum, double value) {
    const double result = static_cast<double>(sum) + value;
    if (!(std::fabs(result) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        throw dos::DosError(dos::ErrorKind::Overflow, "Overflow");
    }
    sum = static_cast<float>(result);
}

}  // namespace ledger
