/*
 * Draws a double-line frame over a cleared screen, prints the contact lines in it and holds it for
 * a limited wait.
 */
#include "installer/closing_screen.h"

#include "dos/console.h"
#include "installer/maker.h"
#include "installer/screen.h"

namespace placo {

void ShowClosingScreen() {
    dos::Console& con = dos::console();
    dos::Cell cell;
    cell.fg = 5;
    cell.bg = 0;
    con.clear(cell);
    cell.fg = 0;
    con.clear(cell);
    con.showCursor(false);

    Repeat(3, 20, 205, 38, 15, 1);
    Repeat(10, 20, 205, 38, 15, 1);
    Put(3, 19, 201, 15, 1);
    Put(3, 58, 187, 15, 1);
    Put(10, 19, 200, 15, 1);
    Put(10, 58, 188, 15, 1);
    for (int row = 4; row <= 9; ++row) {
        Put(row, 19, 186, 15, 1);
        Put(row, 58, 186, 15, 1);
    }
    // Text starts on row 5, so five lines fit above the bottom frame on row 10.
    for (std::size_t i = 0; i < kMakerContact.size(); ++i) {
        Print(5 + static_cast<int>(i), 28, kMakerContact[i], 14, 0);
    }
    WaitKeyFor(4000);
}

}  // namespace placo
