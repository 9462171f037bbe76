/*
 * Points the printer at the configured port, tells the operator by tone and box when it is not
 * ready, and formats the system date.
 */
#include "billing/printer_run.h"

#include <cstdio>

#include "core/app_state.h"
#include "dos/clock.h"
#include "dos/console.h"
#include "toolkit/toolkit.h"

namespace billing {

namespace {

constexpr int kPrinterToneHz = 175;

}  // namespace

void selectPrinterPort() {
    const std::string& port = core::appState().PrinterPort;
    tk::printer().SetPort(port.empty() ? "LPT1" : port);
}

void ShowPrinterNotReady() {
    tk::tone(kPrinterToneHz, dos::kTickMs);
    tk::MsgBox(" Printer is not Ready - Check and try again.  ", tk::MbOk, "Error!");
}

std::string todayText() {
    const dos::DateTime d = dos::now();
    char buf[32];
    // The remainders hold the fields to two, two and four digits, so the text is ten characters,
    // as in 03-07-2024.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
    return buf;
}

}  // namespace billing
