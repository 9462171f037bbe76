// The drive texts ("C:") that the messages of every form name, and which error kinds mean a
// printer that is not ready.
#pragma once

#include <string>
#include <string_view>

#include "dos/error.h"

namespace core {

// The drive of the working directory: "C:".
std::string workingDrive();
// A drive letter as the boxes show it: 'A' gives "A:".
std::string driveText(char letter);
// The drive a DOS path lies on, "C:" for a path without one (the current drive).
std::string driveOfPath(std::string_view dosPath);
// The drive the failing operation addressed; the working directory's when it names none.
std::string driveOfError(const dos::DosError& e);

// The error kinds that mean the printer is not ready: out of paper, device fault, device I/O
// error, device unavailable.
bool isPrinterFailure(dos::ErrorKind kind);

}  // namespace core
