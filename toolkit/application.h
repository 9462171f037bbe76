// The event loop. Keys and clicks come from dos::console(); before each wait every shown form
// is drawn into the console's active page, in z-order over the desktop, and the console sends
// the changed cells to the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/event.h"

namespace tk {

class Form;

// Runs the main event loop until end() is called or no form is loaded; returns the status
// given to end() (0 otherwise).
int run();
// Makes every event loop return (the main one and all modal ones); the handler that calls it
// runs to its end first.
void end(int status = 0);
bool ending();

// Runs the event loop until done() is true (or the program ends). ShowModal and the message
// boxes use it; others rarely need it.
void runUntil(const std::function<bool()>& done);

// Called before each key or click the event loops take is dispatched (nothing while the
// program waits): a form catches up there with files other programs change. Empty: none.
void setBeforeEvent(std::function<void()> f);

// Draws every shown form and sends the changes to the screen now (for progress windows
// during long work).
void refreshScreen();
// Draws the desktop and the shown forms into the console's active page (no present).
void render();

// Shown forms, back to front.
std::vector<Form*> zOrder();
// The form that gets the keys: the top modal form, else the front form.
Form* activeForm();

// Sounds.
void beep();  // 100 Hz, one clock tick
void tone(int hz, int ms);

// Test support: forgets every form (destroyed without events), the scheme, the end state.
void reset();

// ---- Toolkit side ----
void bringToFront(Form& f);
void removeFromScreen(Form& f);
void dispatch(const dos::Event& e);
// Handler nesting: destruction of unloaded forms waits until no handler runs.
struct HandlerScope {
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};
void destroyLater(std::unique_ptr<Form> f);

}  // namespace tk
