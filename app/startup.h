// The start of korvane, from the screen scheme to the About box waiting for Enter.
#pragma once

namespace app {

// Sets the desktop scheme, loads the calendar hidden and shows the About box, whose load
// reads korv.cfg and loads the main form. The event loop then takes over. alone: the data
// directory's file locks do not work, so korvane works there one at a time; the operator is
// told so first, once.
void startUp(bool alone = false);

}  // namespace app
