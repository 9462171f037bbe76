// The main form's menu bar and Search button: what each entry does itself (Print This Job,
// the help entries, Exit, Accounts, the job file commands) and where it hands over to the
// forms that carry the work out.
#pragma once

#include <functional>

class Korv2;

// Attaches the handlers of the menu entries and of the Search button; set as
// Korv2::WireMenus at program start (and by the tests of the menus).
void WireKorv2Menus(Korv2& main);

// Print This Job: the main form's image on the printer of PrinterPort.
void PrintThisJob(Korv2& main);
// File > Exit: unloads every form, leaves a cleared white-on-black screen, ends with status 0.
void ExitKorvane();
// File > Exit as the operator chooses it: with an unsaved job on the main form, first asks
// whether to save it (Yes saves with Save's checks and exits once it is saved, No exits,
// Cancel stays).
void ExitMenu(Korv2& main);
