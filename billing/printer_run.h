// What the billing run's print runs share: the port of the settings and the box that says the
// printer failed.
#pragma once

#include <string>

#include "dos/error.h"

namespace billing {

// Directs the printer to AppState PrinterPort (LPT1 when none is set).
void selectPrinterPort();

// A 175 Hz tone of one tick and " Printer is not Ready - Check and try again.  ", titled
// "Error!".
void ShowPrinterNotReady();

// The date of the system as the printed lists show it: "MM-DD-YYYY".
std::string todayText();

}  // namespace billing
