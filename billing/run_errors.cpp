#include "billing/run_errors.h"

#include "core/messages.h"
#include "toolkit/toolkit.h"

namespace billing {

void reportRunFileError(const dos::DosError& e) {
    const std::string drive = core::driveOfError(e);
    switch (e.kind()) {
        case dos::ErrorKind::DiskFull:
            tk::beep();
            core::ShowDiskFull(drive);
            return;
        case dos::ErrorKind::Overflow:
            return;
        default:
            core::ShowDriveError(drive);
            return;
    }
}

}  // namespace billing
