// The messages of a billing run whose file failed.
#pragma once

#include "dos/error.h"

namespace billing {

// Disk full: a beep and "Not enough space on Drive C:". A number too large to read (overflow)
// ends the run without a message. Any other failure of a file: "Error accessing Drive C:".
// The drive is the one the failing operation addressed.
void reportRunFileError(const dos::DosError& e);

}  // namespace billing
