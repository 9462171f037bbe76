/*
 * Puts disk, printer and office-lock failures into message boxes. ShowFileFailure picks one of the
 * two drive boxes by the error's kind, and both of these, like the printer box, end in the text
 * from unsentNote. RunAsOfficeWork takes the lock and leaves it to OfficeWorkHeld to turn the
 * outcome into a yes or no, with a box where there is something to tell.
 */
#include "boxes/messages.h"

#include <string>

#include "core/app_state.h"
#include "core/drives.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/printer.h"
#include "toolkit/toolkit.h"

namespace boxes {

namespace {

constexpr int kPrinterToneHz = 175;

// The lines that name the file a failed print's bytes were kept in, "" when none were.
std::string unsentNote() {
    // The name is taken once and held, because both the test and the text need it.
    const std::string name = dos::printers().takeUnsent();
    return name.empty() ? std::string() : "\rWhat was not printed is kept in\r" + name;
}

}  // namespace

void ShowDriveError(std::string_view drive) {
    tk::MsgBox("Error accessing Drive " + std::string(drive) + unsentNote(), tk::MbOk, "Error!");
}

void ShowDiskFull(std::string_view drive) {
    tk::MsgBox("Not enough space on Drive " + std::string(drive) + unsentNote(), tk::MbOk,
               "Error!");
}

void ShowFileFailure(const dos::DosError& e) {
    const std::string drive = core::driveOfError(e);
    if (e.kind() == dos::ErrorKind::DiskFull) {
        tk::beep();
        ShowDiskFull(drive);
    } else {
        ShowDriveError(drive);
    }
}

void ShowPrinterNotReady(std::string_view title) {
    tk::tone(kPrinterToneHz, dos::kTickMs);
    tk::MsgBox(" Printer is not Ready - Check and try again.  " + unsentNote(), tk::MbOk, title);
}

void SelectPrinterPort() {
    const std::string& port = core::appState().PrinterPort;
    tk::printer().SetPort(port.empty() ? "LPT1" : port);
}

void ShowOfficeBusy(const std::optional<core::OfficeWork>& busy) {
    if (busy) {
        tk::MsgBox(core::officeBusyText(*busy), tk::MbOk, "Message");
    }
}

bool RunAsOfficeWork(core::OfficeWork work, const std::function<void()>& body) {
    // A local, so its destructor runs only after body has ended, also when body throws.
    const core::OfficeWorkLock lock(work);
    if (!OfficeWorkHeld(lock)) {
        return false;
    }
    body();
    return true;
}

bool OfficeWorkHeld(const core::OfficeWorkLock& lock) {
    switch (lock.outcome()) {
        case core::Office::Outcome::Held:
            return true;
        case core::Office::Outcome::Busy:
            ShowOfficeBusy(lock.busy());
            return false;
        case core::Office::Outcome::ClientFormsOpen:
            tk::MsgBox(core::clientFormsOpenText(), tk::MbOk, "Message");
            return false;
        case core::Office::Outcome::GivenUp:
            return false;
    }
    // The four cases above all return. Any other value counts as not held, so no work starts on
    // it.
    return false;
}

}  // namespace boxes
