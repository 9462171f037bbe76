/*
 * Fills and clears the shared table of callbacks through which forms reach one another; the form
 * lookups sit inside lambdas, so connecting by itself touches no form.
 */
#include "app/form_links.h"

#include "app/menu_wiring.h"
#include "boxes/form_links.h"
#include "clients/client_list.h"
#include "jobs/main_form.h"
#include "toolkit/toolkit.h"
#include "utilities/help_viewer.h"
#include "utilities/utility_forms.h"

namespace app {

void connectForms() {
    boxes::FormLinks& links = boxes::links();
    links.mainScreen = []() -> boxes::MainScreen& { return tk::form<Korv2>(); };
    links.showClientList = [] { tk::form<Korv1>().Show(); };
    links.showHelpViewer = [] { tk::form<Docs>().Show(); };
    links.loadCalendarHidden = utilities::LoadCalendarHidden;
    Korv2::WireMenus = WireKorv2Menus;
}

void disconnectForms() {
    // A fresh FormLinks replaces the whole table, so no hook set earlier survives.
    boxes::links() = boxes::FormLinks{};
    Korv2::WireMenus = nullptr;
}

}  // namespace app
