/*
 * Sets the screen's scheme first, so that it is in place before the calendar loads and About
 * shows.
 */
#include "core/startup.h"

#include "core/about.h"
#include "toolkit/toolkit.h"

namespace core {

void startUp() {
    tk::Scheme& scheme = tk::screen();
    scheme.desktopFillChar = 178;
    scheme.desktopForeColor = 1;
    scheme.desktopBackColor = 5;
    if (loadCalendarHidden) {
        loadCalendarHidden();
    }
    tk::form<About>().Show();
}

}  // namespace core
