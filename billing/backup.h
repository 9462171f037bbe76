// The backup of day files: CLIENT.DAT and the selected job files copied into the root of
// another drive (a diskette, a USB stick), and with Move the job files then deleted from the
// working directory. Begin on the file selection in backup mode runs it.
#pragma once

class Filesel;

namespace billing {

// Backs up the selection of the window to the root of the drive chosen in its drive list,
// copying or moving as chosen there. Every failure is reported to the operator inside. The
// selection list, the file count and the file list show what is left afterwards; the current
// drive is the same as before, whatever happens.
void RunBackup(Filesel& form);

}  // namespace billing
