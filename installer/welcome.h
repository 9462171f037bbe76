// The welcome screens of an installation, shown on page 1 while the installer screen is built
// on page 0.
#pragma once

#include "installer/state.h"

namespace placo {

// New-directory welcome (TargetMode "N"). Ends the run on "N" or "n".
void ShowNewDirectoryWelcome(InstallerState& state);
// Existing-directory welcome (TargetMode "E"): also takes the current directory as Origin.
// Ends the run on "N" or "n".
void ShowExistingDirectoryWelcome(InstallerState& state);

}  // namespace placo
