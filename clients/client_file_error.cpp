#include "clients/client_file_error.h"

#include "core/messages.h"
#include "dos/error.h"
#include "toolkit/toolkit.h"

namespace clients {

void reportClientFileError(const dos::DosError& error) {
    if (error.kind() == dos::ErrorKind::DiskFull) {
        tk::beep();
        core::ShowDiskFull(core::workingDrive());
        return;
    }
    core::ShowDriveError(core::workingDrive());
}

}  // namespace clients
