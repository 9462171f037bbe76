/*
 * Raises the Overflow error for a sum addSingle cannot keep.
 */
#include "ledger/money.h"

#include "dos/error.h"

namespace ledger {

void moneyOverflow() {
    throw dos::DosError(dos::ErrorKind::Overflow, "Overflow");
}

}  // namespace ledger
