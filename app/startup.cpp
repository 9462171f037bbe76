#include "app/startup.h"

#include "app/about.h"
#include "boxes/form_links.h"
#include "toolkit/toolkit.h"

namespace app {

void startUp() {
    tk::Scheme& scheme = tk::screen();
    scheme.desktopFillChar = 178;
    scheme.desktopForeColor = 1;
    scheme.desktopBackColor = 5;
    if (boxes::links().loadCalendarHidden) {
        boxes::links().loadCalendarHidden();
    }
    tk::form<About>().Show();
}

}  // namespace app
