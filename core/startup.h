// The start of korvane, from the screen scheme to the About box waiting for Enter.
#pragma once

#include <functional>

namespace core {

// Loads the calendar without showing it, so that its menu opens it at once. The calendar
// sets this; while it is empty the start goes on without it.
inline std::function<void()> loadCalendarHidden;

// Sets the desktop scheme, loads the calendar hidden and shows the About box, whose load
// reads korv.cfg and loads the main form. The event loop then takes over.
void startUp();

}  // namespace core
