// The message boxes every form shows alike when a disk or the printer fails, and the printer
// port of a print run. Which failures lead to which box stays with each form.
#pragma once

#include <string_view>

#include "core/drives.h"
#include "dos/error.h"

namespace boxes {

// "Error accessing Drive C:", titled "Error!".
void ShowDriveError(std::string_view drive);
// "Not enough space on Drive C:", titled "Error!". Sounds nothing: callers that beep first
// do so themselves.
void ShowDiskFull(std::string_view drive);
// A file that could not be read or written: a full disk beeps and shows "Not enough space on
// Drive ", anything else "Error accessing Drive ", with the drive of the failure.
void ShowFileFailure(const dos::DosError& e);
// A 175 Hz tone of one clock tick, then " Printer is not Ready - Check and try again.  ",
// titled "Message" unless the printing names another title ("Error!").
// When the failed print kept what did not reach the printer in a file (dos::Printers
// setKeepUnsent), this box and the two drive boxes above add "What was not printed is kept
// in" and the file's name.
void ShowPrinterNotReady(std::string_view title = "Message");

// Directs the printer to AppState PrinterPort, LPT1 when none is set, before a print run.
void SelectPrinterPort();

}  // namespace boxes
