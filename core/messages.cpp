/*
 * Turns failures and lock outcomes into message boxes for the operator. File errors are reduced to
 * a drive name and a choice between two texts. Whole-office operations go through RunAsOfficeWork,
 * which takes the lock, lets OfficeWorkHeld explain a refusal, and runs the body only when the
 * lock is held.
 */
#include "core/messages.h"

#include "core/app_state.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "toolkit/toolkit.h"

namespace core {

namespace {

constexpr int kPrinterToneHz = 175;

}  // namespace

std::string workingDrive() {
    // Keeps the letter and colon: "C:\JOBS" gives "C:".
    return dos::files().currentDirectory().substr(0, 2);
}

std::string driveText(char letter) {
    return std::string{letter, ':'};
}

std::string driveOfPath(std::string_view dosPath) {
    return driveText(dos::files().driveOf(dosPath));
}

std::string driveOfError(const dos::DosError& e) {
    // A drive of 0 means the error carries no letter, so the working drive is named instead.
    return e.drive() != 0 ? driveText(e.drive()) : workingDrive();
}

void ShowDriveError(std::string_view drive) {
    tk::MsgBox("Error accessing Drive " + std::string(drive), tk::MbOk, "Error!");
}

void ShowDiskFull(std::string_view drive) {
    tk::MsgBox("Not enough space on Drive " + std::string(drive), tk::MbOk, "Error!");
}

void ShowFileFailure(const dos::DosError& e) {
    const std::string drive = driveOfError(e);
    // Only a full disk beeps and has its own text; every other kind is shown as a drive access
    // error.
    if (e.kind() == dos::ErrorKind::DiskFull) {
        tk::beep();
        ShowDiskFull(drive);
    } else {
        ShowDriveError(drive);
    }
}

void ShowPrinterNotReady(std::string_view title) {
    tk::tone(kPrinterToneHz, dos::kTickMs);
    tk::MsgBox(" Printer is not Ready - Check and try again.  ", tk::MbOk, title);
}

bool isPrinterFailure(dos::ErrorKind kind) {
    using dos::ErrorKind;
    return kind == ErrorKind::OutOfPaper || kind == ErrorKind::DeviceFault ||
           kind == ErrorKind::DeviceIO || kind == ErrorKind::DeviceUnavailable;
}

void SelectPrinterPort() {
    const std::string& port = appState().PrinterPort;
    // An empty setting falls back to LPT1.
    tk::printer().SetPort(port.empty() ? "LPT1" : port);
}

}  // namespace core

namespace core {

void ShowOfficeBusy(const std::optional<OfficeWork>& busy) {
    // An empty value means no operation is to blame, so no box appears.
    if (busy) {
        tk::MsgBox(officeBusyText(*busy), tk::MbOk, "Message");
    }
}

bool RunAsOfficeWork(OfficeWork work, const std::function<void()>& body) {
    // The guard must outlive body(): its destructor gives the office back, also when body()
    // throws.
    const OfficeWorkLock lock(work);
    if (!OfficeWorkHeld(lock)) {
        return false;
    }
    body();
    return true;
}

bool OfficeWorkHeld(const OfficeWorkLock& lock) {
    switch (lock.outcome()) {
        case Office::Outcome::Held:
            return true;
        case Office::Outcome::Busy:
            ShowOfficeBusy(lock.busy());
            return false;
        case Office::Outcome::ClientFormsOpen:
            tk::MsgBox(clientFormsOpenText(), tk::MbOk, "Message");
            return false;
        // No box here, since the wait was given up rather than refused.
        case Office::Outcome::GivenUp:
            return false;
    }
    return false;
}

}  // namespace core
