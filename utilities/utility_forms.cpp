/*
 * Reaches each form by its type through tk::form; LoadCalendarHidden drops the result, since
 * asking for the form loads it.
 */
#include "utilities/utility_forms.h"

#include "toolkit/toolkit.h"
#include "utilities/calculator.h"
#include "utilities/calendar.h"
#include "utilities/setup.h"

namespace utilities {

void ShowSetup() {
    tk::form<Setup>().ShowModal();
}

void ShowCalculator() {
    tk::form<frmCalc>().Show();
}

void ShowCalendar() {
    tk::form<Calendar>().Show();
}

void LoadCalendarHidden() {
    tk::form<Calendar>();
}

}  // namespace utilities
