/*
 * Stores showClientList in Korv2's static ShowClientList, the hook through which the main form
 * reaches the list.
 */
#include "clients/wiring.h"

#include "clients/korv1.h"
#include "jobs/korv2.h"

namespace clients {

void showClientList() {
    tk::form<Korv1>().Show();
}

void wireClientForms() {
    Korv2::ShowClientList = showClientList;
}

}  // namespace clients
