// How the rest of the program opens the utilities.
#pragma once

namespace utilities {

// Setup, modal: returns when the operator saves or leaves it.
void ShowSetup();
// The calculator, modeless: a new one starts cleared, one already open keeps its sums.
void ShowCalculator();
// The calendar, modeless, with the month and day it was left on.
void ShowCalendar();
// Loads the calendar without showing it (at program start), set to today.
void LoadCalendarHidden();

}  // namespace utilities
