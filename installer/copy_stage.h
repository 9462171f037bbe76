// The working stage of an installation: the destination directory checked or made, every file
// checked present, the files copied with the progress box, the VBRUN200.DLL pass offered and
// the completion shown.
#pragma once

#include <string>
#include <string_view>

#include "installer/state.h"

namespace placo {

enum class StageEnd { BackToPrompt, Completed };

// Runs the stage for state.Destination. A failed file or directory operation is thrown as
// dos::DosError for the failure handling of the run; a missing file or a bad name in the list
// ends the run. Returns BackToPrompt after the same-directory message or when the second pass
// is accepted, and Completed after the completion message and its key.
StageEnd RunCopyStage(InstallerState& state);

// The name of the i-th file to install (1-based); empty past the end of the list.
std::string FileNameAt(const InstallerConfig& config, int i);

// Whether a listed name can only be a plain file name: not empty, no drive colon, no path
// separator, not "." or "..".
bool IsPlainFileName(std::string_view name);

// The last level of a DOS path ("C:\A\PROG\" gives "PROG"; "C:\" nothing).
std::string_view LastLevel(std::string_view path);

// Whether a DOS disk can hold a file or directory of this name: at most eight characters, then
// one dot and at most three, no blank or other character DOS refuses, and no device name
// (NUL, CON, PRN, AUX, COM1 to COM4, LPT1 to LPT3, with or without an extension).
bool DosDiskCanHold(std::string_view name);

// The DOS path of a file in a directory ("C:\PROG" + "A.EXE" is "C:\PROG\A.EXE").
std::string InDirectory(std::string_view dir, std::string_view name);

}  // namespace placo
