// DOS error kinds, their message texts and the mapping from operating system errors.
#include "dos/error.h"

#include <cerrno>

namespace dos {

// Returns string literals, so the caller may keep the pointer and must not free it. The switch has
// no default, which lets a compiler warn when a new kind lacks its text.
const char* errorText(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::None:
            return "No error";
        case ErrorKind::Overflow:
            return "Overflow";
        case ErrorKind::DeviceTimeout:
            return "Device timeout";
        case ErrorKind::DeviceFault:
            return "Device fault";
        case ErrorKind::OutOfPaper:
            return "Out of paper";
        case ErrorKind::BadFileNameOrNumber:
            return "Bad file name or number";
        case ErrorKind::FileNotFound:
            return "File not found";
        case ErrorKind::BadFileMode:
            return "Bad file mode";
        case ErrorKind::FileAlreadyOpen:
            return "File already open";
        case ErrorKind::DeviceIO:
            return "Device I/O error";
        case ErrorKind::FileAlreadyExists:
            return "File already exists";
        case ErrorKind::DiskFull:
            return "Disk full";
        case ErrorKind::InputPastEnd:
            return "Input past end of file";
        case ErrorKind::BadRecordNumber:
            return "Bad record number";
        case ErrorKind::BadFileName:
            return "Bad file name";
        case ErrorKind::TooManyFiles:
            return "Too many files";
        case ErrorKind::DeviceUnavailable:
            return "Device unavailable";
        case ErrorKind::PermissionDenied:
            return "Permission denied";
        case ErrorKind::DiskNotReady:
            return "Disk not ready";
        case ErrorKind::RenameAcrossDisks:
            return "Rename across disks";
        case ErrorKind::PathFileAccess:
            return "Path/File access error";
        case ErrorKind::PathNotFound:
            return "Path not found";
    }
    // Reached by a number cast to ErrorKind that matches no enumerator.
    return "Unprintable error";
}

namespace {

// DiskFull with "C:\X" gives "Disk full: C:\X"; an empty detail gives the bare text without a
// colon.
std::string message(ErrorKind kind, const std::string& detail) {
    std::string m = errorText(kind);
    if (!detail.empty()) {
        m += ": ";
        m += detail;
    }
    return m;
}

}  // namespace

// The detail lives on only inside what(); code that has to tell errors apart uses kind() or
// drive().
DosError::DosError(ErrorKind kind, std::string detail, char drive)
    : std::runtime_error(message(kind, detail)), kind_(kind), drive_(drive) {}

// Takes the value as an argument, so the caller has to save errno before another call can
// overwrite it.
ErrorKind kindFromErrno(int err) {
    switch (err) {
        case 0:
            return ErrorKind::None;
        // A used-up quota and a file over the size limit count as a full disk too.
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ErrorKind::DiskFull;
        // ENOENT does not tell a missing file from a missing directory on the way to it, so both
        // come out as FileNotFound (53).
        case ENOENT:
            return ErrorKind::FileNotFound;
        case ENOTDIR:
        case ELOOP:
            return ErrorKind::PathNotFound;
        // Refused access gives PathFileAccess (75); no errno value here leads to PermissionDenied
        // (70).
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ENOTEMPTY:
        case EBUSY:
        case ETXTBSY:
        case EBADF:
            return ErrorKind::PathFileAccess;
        case EEXIST:
            return ErrorKind::FileAlreadyExists;
        case EIO:
            return ErrorKind::DeviceIO;
        case ENODEV:
        case ENXIO:
        case ENOTCONN:
        case ECONNREFUSED:
            return ErrorKind::DeviceUnavailable;
        // No medium, a stale network handle or an unreachable host: the storage behind the drive
        // is away, which DOS programs know as a drive that is not ready.
        case ENOMEDIUM:
        case EMEDIUMTYPE:
        case ESTALE:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return ErrorKind::DiskNotReady;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return ErrorKind::BadFileName;
        case EMFILE:
        case ENFILE:
            return ErrorKind::TooManyFiles;
        case EXDEV:
            return ErrorKind::RenameAcrossDisks;
        case ETIMEDOUT:
            return ErrorKind::DeviceTimeout;
        case EPIPE:
            return ErrorKind::DeviceFault;
        default:
            // Unlisted values join EIO as DeviceIO (57), so that a nonzero errno never turns into
            // None.
            return ErrorKind::DeviceIO;
    }
}

}  // namespace dos
