#include "clients/client_file_error.h"

#include <string>

#include "dos/filesystem.h"
#include "toolkit/toolkit.h"

namespace clients {

namespace {

std::string currentDrive() {
    return dos::files().currentDirectory().substr(0, 2);
}

}  // namespace

void reportClientFileError(const dos::DosError& error) {
    if (error.kind() == dos::ErrorKind::DiskFull) {
        tk::beep();
        tk::MsgBox("Not enough space on Drive " + currentDrive(), tk::MbOk, "Error!");
        return;
    }
    tk::MsgBox("Error accessing Drive " + currentDrive(), tk::MbOk, "Error!");
}

}  // namespace clients
