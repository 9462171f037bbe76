// How the client list and the client editor report a failure of CLIENT.DAT: one message box,
// titled "Error!", naming the current drive of the process.
#pragma once

#include "dos/error.h"

namespace clients {

// Disk full: a beep, then "Not enough space on Drive C:". Every other kind (device I/O, bad
// file name, device unavailable, disk not ready, access denied, ...): "Error accessing Drive
// C:". No failure passes without a word, so the operator never takes a failed save for a
// done one.
void reportClientFileError(const dos::DosError& error);

}  // namespace clients
