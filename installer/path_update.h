// The offer to add the destination to the DOS PATH in AUTOEXEC.BAT, after an installation.
#pragma once

#include <string>
#include <string_view>

#include "installer/state.h"

namespace placo {

// The PATH with the destination added: the drive taken from the PATH's first two characters,
// a ";" in front of it unless the PATH ends in one, then the directory and ";".
std::string SuggestedPath(std::string_view currentPath, std::string_view destination);

// AUTOEXEC.BAT's text with every line that starts with PATH (any case) made "PATH " + newPath;
// every other line kept as it is. Lines end in CR LF.
std::string RewriteAutoexec(std::string_view oldText, std::string_view newPath);

// Shows the current and the suggested PATH and, on the user's consent, rewrites AUTOEXEC.BAT
// at the root of the PATH's drive, keeping the old file as AUTOEXEC.XXX. Ends the run after a
// key in every case; a failed file operation is thrown as dos::DosError.
[[noreturn]] void UpdatePath(InstallerState& state);

}  // namespace placo
