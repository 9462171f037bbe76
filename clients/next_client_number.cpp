/*
 * Scans upward from record 1 and stops at the first marked name, so vacant numbers are reused
 * before the file grows.
 */
#include "clients/next_client_number.h"

namespace clients {

int nextClientNumber(core::ClientFile& file) {
    const int last = file.count();
    core::ClientRecord rec;
    for (int n = 1; n <= last; ++n) {
        file.read(n, rec);
        if (core::nameHoldsVacantMark(rec)) {
            return n;
        }
    }
    return last >= core::kMaxClientRecords ? 0 : last + 1;
}

}  // namespace clients
