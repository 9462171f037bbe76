#include "boxes/please_wait.h"

Waitfr::Waitfr() : Form("Waitfr", "Please Wait", {9, 25, 7, 27}) {}

void Waitfr::Form_Load() {
    SetTop(9);
}

namespace boxes {

void showWaitWindow() {
    tk::form<Waitfr>().Show();
    tk::refreshScreen();
}

}  // namespace boxes
