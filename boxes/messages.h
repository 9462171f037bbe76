// The message boxes every form shows alike when a disk or the printer fails, and the printer
// port of a print run. Which failures lead to which box stays with each form.
#pragma once

#include <string_view>

#include <functional>
#include <optional>

#include "core/drives.h"
#include "core/office_lock.h"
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

// A whole-office operation of another screen holds the office: what it is and "Try again when
// it is done.", titled "Message". Nothing when busy is empty (the operator gave the wait up).
void ShowOfficeBusy(const std::optional<core::OfficeWork>& busy);
// Runs body as the whole-office operation work, holding the office exclusively for its length.
// When another screen holds the office (or, for a compression, has the client list open) the
// operator is told so and body does not run; a wait the operator gives up runs nothing either.
// True when body ran.
bool RunAsOfficeWork(core::OfficeWork work, const std::function<void()>& body);
// Whether lock holds the office; when it does not, the operator is told why as above.
bool OfficeWorkHeld(const core::OfficeWorkLock& lock);

// Directs the printer to AppState PrinterPort, LPT1 when none is set, before a print run.
void SelectPrinterPort();

}  // namespace boxes
