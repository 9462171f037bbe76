// The sums of money of the invoices and the billing report. Every sum goes through one of
// these adds: a sum beyond its type's range is an Overflow (dos::DosError), which ends the run
// or report as any other failure does, never a wrapped or infinite figure on paper.
#pragma once

#include "dos/basic.h"

namespace ledger {

// A fixed-point sum (four decimals).
void addMoney(dos::basic::Currency& sum, dos::basic::Currency value);
// A single-precision sum: the addition in double precision, the result kept as a single; a
// result beyond the single's range is an overflow.
void addSingle(float& sum, double value);

}  // namespace ledger
