/*
 * Shows the Please Wait window, either directly or in the course of a lock wait. keepWaiting is
 * given the time waited so far and answers whether to go on; waitEnded closes the window.
 */
#include "boxes/please_wait.h"

#include "dos/console.h"
#include "dos/keys.h"

Waitfr::Waitfr() : Form("Waitfr", "Please Wait", {9, 25, 7, 27}) {}

void Waitfr::Form_Load() {
    SetTop(9);
}

namespace boxes {

void showWaitWindow() {
    tk::form<Waitfr>().Show();
    tk::refreshScreen();
}

bool PleaseWaitLockWait::keepWaiting(std::chrono::milliseconds waited) {
    // A window that other work has loaded leaves shown_ false, so waitEnded does not unload it.
    if (!shown_ && waited >= kShowAfter && !tk::isLoaded<Waitfr>()) {
        showWaitWindow();
        shown_ = true;
    }
    // Keys pressed meanwhile are not for the forms behind the window: only Esc counts.
    while (const std::optional<dos::Event> e =
               dos::console().waitEvent(std::chrono::milliseconds(0))) {
        if (e->type == dos::Event::Type::Key && e->key == dos::key::Esc) {
            return false;
        }
    }
    return true;
}

void PleaseWaitLockWait::waitEnded() {
    if (shown_) {
        tk::unload<Waitfr>();
        shown_ = false;
    }
}

}  // namespace boxes
