// The main form's ways into the file selection: Invoicing > Select Files opens it for
// billing, Backup > Select Files for backup.
#pragma once

namespace billing {

// Opens the file selection in billing mode (loading it when it is not open).
void ShowBillingSelection();
// Opens the file selection in backup mode, Copy chosen.
void ShowBackupSelection();

}  // namespace billing
