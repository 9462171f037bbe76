/*
 * Turns a client file error into one of the two drive boxes, naming the working drive instead of
 * asking the error for its drive.
 */
#include "clients/client_file_error.h"

#include "boxes/messages.h"
#include "dos/error.h"
#include "toolkit/toolkit.h"

namespace clients {

void reportClientFileError(const dos::DosError& error) {
    if (error.kind() == dos::ErrorKind::DiskFull) {
        tk::beep();
        boxes::ShowDiskFull(core::workingDrive());
        return;
    }
    boxes::ShowDriveError(core::workingDrive());
}

}  // namespace clients
