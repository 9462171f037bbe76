/*
 * Builds two-character drive texts from the working directory, a path or an error, and singles out
 * printer errors.
 */
#include "core/drives.h"

#include "dos/filesystem.h"

namespace core {

std::string workingDrive() {
    return dos::files().currentDirectory().substr(0, 2);
}

std::string driveText(char letter) {
    // The braces list two characters; with parentheses, 'C' would be taken as a count and give 67
    // colons.
    return std::string{letter, ':'};
}

std::string driveOfPath(std::string_view dosPath) {
    return driveText(dos::files().driveOf(dosPath));
}

std::string driveOfError(const dos::DosError& e) {
    // A drive of 0 means the error names none.
    return e.drive() != 0 ? driveText(e.drive()) : workingDrive();
}

bool isPrinterFailure(dos::ErrorKind kind) {
    using dos::ErrorKind;
    return kind == ErrorKind::OutOfPaper || kind == ErrorKind::DeviceFault ||
           kind == ErrorKind::DeviceIO || kind == ErrorKind::DeviceUnavailable;
}

}  // namespace core
