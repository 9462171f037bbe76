// The backup of day files: CLIENT.DAT and the selected job files copied into the root of
// another drive (a diskette, a USB stick), and with Move the job files then deleted from the
// working directory. Begin on the file selection in backup mode runs it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace billing {

// What to back up: the selected job files (bare names in the working directory, in order),
// Copy or Move, and the target drive ("A:", or a drive list's entry that begins with it).
struct BackupRequest {
    std::vector<std::string> files;
    bool move = false;
    std::string targetDrive;
};

// What the backup tells the window that started it as it goes.
class BackupProgress {
  public:
    virtual ~BackupProgress() = default;
    // The file at this place of what is left of the selection is being copied.
    virtual void handling(std::size_t place) = 0;
    // That file was moved: it left the working directory and the selection.
    virtual void removed(std::size_t place) = 0;
    // Every file was handled.
    virtual void completed() = 0;
};

// Backs up the files to the root of the target drive, copying or moving them. Every failure
// is reported to the operator inside; the current drive is the same as before, whatever
// happens.
void RunBackup(const BackupRequest& request, BackupProgress& window);

}  // namespace billing
