// Errors of the DOS machine: every operating system failure becomes a DosError that carries
// the DOS error kind the programs tell apart.
#pragma once

#include <stdexcept>
#include <string>

namespace dos {

enum class ErrorKind : int {
    None = 0,
    Overflow = 6,
    DeviceTimeout = 24,
    DeviceFault = 25,
    OutOfPaper = 27,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIO = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    InputPastEnd = 62,
    BadRecordNumber = 63,
    BadFileName = 64,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    RenameAcrossDisks = 74,
    PathFileAccess = 75,
    PathNotFound = 76,
};

// The DOS message text of an error kind ("Disk full", "Device unavailable", ...).
const char* errorText(ErrorKind kind);

class DosError : public std::runtime_error {
  public:
    // drive is the DOS drive letter the failing operation addressed ('C'), or 0 when unknown.
    DosError(ErrorKind kind, std::string detail, char drive = 0);
    ErrorKind kind() const noexcept { return kind_; }
    int code() const noexcept { return static_cast<int>(kind_); }
    char drive() const noexcept { return drive_; }

  private:
    ErrorKind kind_;
    char drive_;
};

// Maps an errno value to the DOS error kind.
ErrorKind kindFromErrno(int err);

}  // namespace dos
