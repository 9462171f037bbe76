// Drawing of a whole form (frame, title bar, menu bar, controls) onto a console page.
#pragma once

#include "dos/console.h"

namespace tk {

class Form;

// Draws f at its screen place; active: the form has the keyboard (its focus is shown).
void drawForm(const Form& f, dos::Console& console, bool active);

}  // namespace tk
