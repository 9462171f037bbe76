// The backup run: the drive checks, the question, the target's readiness, then CLIENT.DAT and
// each selected file copied into the target's root. A copy goes in under a new temporary name,
// is read back from the disk and compared, and only then takes the file's own name (replacing
// an older backup in one step); with Move the source is deleted only after that. The job file
// in use on the main screen is copied but never deleted.
#include "billing/backup.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/job_data_file.h"
#include "core/office_lock.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"
#include "toolkit/toolkit.h"

namespace billing {

namespace {

namespace fs = std::filesystem;

// Makes the drive current again when the backup ends, however it ends.
class CurrentDriveKept {
  public:
    CurrentDriveKept() : drive_(dos::files().currentDrive()) {}
    ~CurrentDriveKept() {
        try {
            dos::files().changeDrive(drive_);
        } catch (const dos::DosError&) {
            // The working drive is the one the program started on; it does not go away.
        }
    }
    CurrentDriveKept(const CurrentDriveKept&) = delete;
    CurrentDriveKept& operator=(const CurrentDriveKept&) = delete;

  private:
    char drive_;
};

// Whether the target drive is the working drive under another letter: its root is the
// working directory, so a copy would land on the file itself.
bool rootIsWorkingDirectory(const std::string& target) {
    try {
        std::error_code ec;
        return fs::equivalent(dos::files().resolve(target + "\\"),
                              dos::files().currentHostDirectory(), ec);
    } catch (const dos::DosError&) {
        return false;  // an unready target is reported when it is first used
    }
}

// Whether name (in the working directory) is the job file in use on the main screen, this
// one's or another screen's.
bool inUseOnMainScreen(const std::string& name) {
    try {
        if (core::office() != nullptr &&
            core::office()->jobFileInUseElsewhere(dos::files().resolve(name))) {
            return true;
        }
    } catch (const dos::DosError&) {
        // An unresolvable name is reported when it is copied.
    }
    if (dos::fsutil::equalCaseBlind(core::appState().JobFileName.trimmed(), name)) {
        return true;
    }
    const core::JobDataFile& open = core::mainJobFile();
    if (!open.isOpen() || open.path().empty()) {
        return false;
    }
    try {
        std::error_code ec;
        return fs::equivalent(dos::files().resolve(open.path()), dos::files().resolve(name), ec);
    } catch (const dos::DosError&) {
        return false;
    }
}

// Copies name from the working directory into the target's root: under a new temporary name
// first, read back from the disk and compared, then renamed over any file of that name there
// (a link planted there is replaced itself; what it names is never written).
void copyToTarget(const std::string& name, const std::string& target) {
    if (!dos::fsutil::isBareDosName(name)) {
        // Only a bare name of the working directory is ever backed up (or deleted after).
        throw dos::DosError(dos::ErrorKind::BadFileName, name, dos::files().currentDrive());
    }
    dos::files().copy(name, target + "\\" + name, dos::FileSystem::CopyCheck::ReadBack);
}

void reportFailure(const dos::DosError& e, const std::string& target) {
    const std::string drive = e.drive() != 0 ? core::driveText(e.drive()) : target;
    if (e.kind() == dos::ErrorKind::DiskFull) {
        tk::beep();
        boxes::ShowDiskFull(drive);
        return;
    }
    // Any other failure of a file (not ready, write-protected, a source gone since it was
    // picked): the backup did not complete, and the operator is told where.
    boxes::ShowDriveError(drive);
}

}  // namespace

void RunBackup(const BackupRequest& request, BackupProgress& window) {
    dos::FileSystem& files = dos::files();
    const std::string target = dos::basic::upper(request.targetDrive.substr(0, 2));
    const std::string current = core::workingDrive();
    if (target == current || rootIsWorkingDirectory(target)) {
        tk::MsgBox("Origin and destination drives must be different", tk::MbOk, "Error!");
        return;
    }
    if (tk::MsgBox("Back up selected files to " + target + "?", tk::MbOkCancel, "Backup Files") !=
        tk::IdOk) {
        return;
    }

    const bool move = request.move;
    const std::vector<std::string>& names = request.files;
    std::vector<std::string> kept;  // moved only in copy: the file in use
    try {
        const CurrentDriveKept keep;
        // The target is ready before anything is copied.
        files.changeDrive(target[0]);
        files.changeDirectory(target + "\\");
        files.changeDrive(current[0]);
        // A backup killed in the middle left its temporaries there.
        files.removeStaleTemporaries(target + "\\");

        {
            // Not while another screen compresses it.
            const core::ClientFileShare share;
            if (!share.held()) {
                boxes::ShowOfficeBusy(share.busy());
                return;
            }
            copyToTarget(std::string(core::ClientFile::kFileName), target);
        }
        std::size_t row = 0;
        for (const std::string& name : names) {
            window.handling(row);
            copyToTarget(name, target);
            if (move && !inUseOnMainScreen(name)) {
                files.remove(name);
                window.removed(row);
            } else {
                if (move) {
                    kept.push_back(name);
                }
                ++row;
            }
        }
    } catch (const dos::DosError& e) {
        reportFailure(e, target);
        return;
    }
    window.completed();
    if (!kept.empty()) {
        tk::MsgBox(kept.front() + " is the job file in use:\rcopied, but not deleted", tk::MbOk,
                   "Message");
    }
    tk::MsgBox("  Done:  CLIENT.DAT plus\r" +
                   dos::basic::str(static_cast<long long>(names.size())) + " file(s) copied/moved",
               tk::MbOk, "Completed");
}

}  // namespace billing
