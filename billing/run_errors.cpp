#include "billing/run_errors.h"

#include "core/messages.h"
#include "toolkit/toolkit.h"

namespace billing {

void reportRunFileError(const dos::DosError& e) {
    if (e.kind() != dos::ErrorKind::Overflow) {
        core::ShowFileFailure(e);
    }
}

}  // namespace billing
