// Connects the client forms to the main form: Enter on its empty client number shows the
// active client list.
#pragma once

namespace clients {

void wireClientForms();
// Shows the active client list (modeless), loading it when it is not open.
void showClientList();

}  // namespace clients
