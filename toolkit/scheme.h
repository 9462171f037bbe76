// Screen appearance shared by every form: the desktop behind the windows, title bars, menus.
#pragma once

#include <cstdint>

namespace tk {

struct Scheme {
    std::uint8_t desktopFillChar = 176;  // the light shaded block
    int desktopForeColor = 7;
    int desktopBackColor = 1;
    int titleBarForeColor = 15;
    int titleBarBackColor = 1;
    int menuForeColor = 0;
    int menuBackColor = 7;
    int menuSelectedForeColor = 15;
    int menuSelectedBackColor = 0;
    int menuAccessForeColor = 4;  // the & letter of a menu caption
    int menuDisabledForeColor = 8;
};

// The scheme in force; set its fields at any time, the next redraw uses them.
Scheme& screen();
// Back to the defaults above.
void resetScheme();

// Truth values of the program's BASIC: -1 true, 0 false.
constexpr int True = -1;
constexpr int False = 0;

}  // namespace tk
