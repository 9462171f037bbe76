/*
 * Shows the message for a run's file error, staying silent only for overflow.
 */
#include "billing/run_errors.h"

#include "boxes/messages.h"
#include "toolkit/toolkit.h"

namespace billing {

void reportRunFileError(const dos::DosError& e) {
    if (e.kind() != dos::ErrorKind::Overflow) {
        boxes::ShowFileFailure(e);
    }
}

}  // namespace billing
