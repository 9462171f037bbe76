#include "billing/report_printing.h"

#include <string>

#include "core/app_state.h"
#include "core/messages.h"
#include "dos/console.h"
#include "dos/error.h"
#include "toolkit/toolkit.h"

namespace billing {

namespace {

constexpr int kPrinterToneHz = 175;

}  // namespace

bool isPrinterFailure(dos::ErrorKind kind) {
    using dos::ErrorKind;
    return kind == ErrorKind::OutOfPaper || kind == ErrorKind::DeviceFault ||
           kind == ErrorKind::DeviceIO || kind == ErrorKind::DeviceUnavailable;
}

void showPrinterNotReady(std::string_view title) {
    tk::tone(kPrinterToneHz, dos::kTickMs);
    tk::MsgBox(" Printer is not Ready - Check and try again.  ", tk::MbOk, title);
}

void showDiskFailure(const dos::DosError& e) {
    const std::string drive = core::driveOfError(e);
    if (e.kind() == dos::ErrorKind::DiskFull) {
        tk::beep();
        core::ShowDiskFull(drive);
    } else {
        core::ShowDriveError(drive);
    }
}

void showWorkFileFailure(const WorkFileFailure& f) {
    const dos::ErrorKind kind = f.error.kind();
    if (kind != dos::ErrorKind::InputPastEnd && kind != dos::ErrorKind::Overflow) {
        showDiskFailure(f.error);
    }
}

ReportPrinter::ReportPrinter() {
    const std::string& port = core::appState().PrinterPort;
    try {
        tk::printer().SetPort(port.empty() ? "LPT1" : port);
    } catch (const dos::DosError&) {
        // An unknown port name: the run goes to the port used last.
    }
}

void ReportPrinter::line(std::string_view text) {
    sheetUsed_ = true;
    tk::printer().PrintLine(text);
}

void ReportPrinter::blankLines(int n) {
    for (int i = 0; i < n; ++i) {
        line("");
    }
}

void ReportPrinter::endSheet() {
    if (sheetUsed_) {
        sheetUsed_ = false;
        tk::printer().EndSheet();
    }
}

bool ReportPrinter::asksForSheets() const {
    return !tk::printer().FeedsItself();
}

void ReportPrinter::finish() {
    endSheet();
    tk::printer().EndDoc();
}

}  // namespace billing
