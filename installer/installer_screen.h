// The installer screen: the blue desk with the panel that holds the destination prompt.
#pragma once

#include "installer/state.h"

namespace placo {

// Draws the installer screen on the page being written (the welcome screens point it at
// page 0 while page 1 is shown).
void DrawInstallerScreen(const InstallerConfig& config);

}  // namespace placo
