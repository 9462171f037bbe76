/*
 * Sets up the screen and shows the first form; connectForms() has to run before it, because the
 * calendar is reached through boxes::links().
 */
#include "app/startup.h"

#include "app/about.h"
#include "boxes/form_links.h"
#include "toolkit/toolkit.h"

namespace app {

void startUp(bool alone) {
    tk::Scheme& scheme = tk::screen();
    scheme.desktopFillChar = 178;
    scheme.desktopForeColor = 1;
    scheme.desktopBackColor = 5;
    // With this hook empty, start goes on without the calendar.
    if (boxes::links().loadCalendarHidden) {
        boxes::links().loadCalendarHidden();
    }
    if (alone) {
        tk::MsgBox(
            "The file locks of this data directory do not work\r"
            "(a network share mounted without lock support):\r"
            "one korvane at a time can work in it.",
            tk::MbOk, "Message");
    }
    tk::form<About>().Show();
}

}  // namespace app
