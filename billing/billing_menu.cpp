/*
 * Opens the one shared Filesel window in the mode that the caller asks for.
 */
#include "billing/billing_menu.h"

#include "billing/file_selection.h"
#include "toolkit/toolkit.h"

namespace billing {

void ShowBillingSelection() {
    tk::form<Filesel>().OpenForBilling();
}

void ShowBackupSelection() {
    tk::form<Filesel>().OpenForBackup();
}

}  // namespace billing
