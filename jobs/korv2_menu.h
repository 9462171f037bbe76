// The main form's menu bar and Search button: what each entry does itself (Print This Job,
// the help entries, Exit, Accounts, the job file commands) and where it hands over to the
// forms that carry the work out.
#pragma once

#include <functional>

class Korv2;

// Attaches the handlers of the menu entries and of the Search button; set as
// Korv2::WireMenus at program start (and by the tests of the menus).
void WireKorv2Menus(Korv2& main);

// Shows the help viewer on AppState HelpTopic of HelpFileName. The help viewer sets this;
// while it is empty a help entry only checks that the help file is there.
inline std::function<void()> ShowHelpViewer;

// Print This Job: the main form's image on the printer of PrinterPort.
void PrintThisJob(Korv2& main);
// A help entry: the help file's section topic, or the missing-file message.
void ShowHelpTopic(int topic);
// File > Exit: unloads every form, leaves a cleared white-on-black screen, ends with status 0.
void ExitKorvane();
