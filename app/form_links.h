// The one place where korvane's forms are connected: every hook between the folders of forms
// (boxes::links()) and the main form's menu handlers.
#pragma once

namespace app {

// Sets every hook; called once at start, before the first form loads (and by tests that
// run the program's forms together).
void connectForms();
// Empties every hook again.
void disconnectForms();

}  // namespace app
