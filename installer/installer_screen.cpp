/*
 * Paints the whole installer screen from back to front. Later calls overwrite earlier ones, so the
 * order matters: desk, borders, shadow, panel, frame, then text. Nothing already on the page is
 * relied on, which lets the same call restore the screen after a failure.
 */
#include "installer/installer_screen.h"

#include "dos/basic.h"
#include "dos/console.h"
#include "installer/screen.h"

namespace placo {

void DrawInstallerScreen(const InstallerConfig& config) {
    dos::Cell desk;
    desk.fg = 7;
    desk.bg = 1;
    dos::console().clear(desk);

    FillBlock(1, 1, 2, 80, 186, 7, 1);
    FillBlock(3, 76, 24, 80, 222, 7, 1);
    FillBlock(3, 1, 24, 5, 222, 7, 1);

    // The panel's shadow, then the panel.
    FillBlock(18, 13, 19, 72, 177, 8, 0);
    FillBlock(6, 70, 19, 72, 177, 8, 0);
    // The panel covers part of both shadow blocks, leaving row 19 and columns 71 and 72 in view.
    FillBlock(5, 12, 18, 70, 219, 5, 15);

    // Lit edges (top, left), shaded edges (bottom, right), corners.
    Repeat(5, 13, 205, 57, 15, 5);
    FillBlock(6, 12, 17, 12, 186, 15, 5);
    Repeat(18, 13, 205, 57, 7, 5);
    FillBlock(6, 70, 17, 70, 186, 7, 5);
    Put(5, 12, 201, 15, 5);
    Put(5, 70, 187, 15, 5);
    Put(18, 12, 200, 15, 5);
    Put(18, 70, 188, 7, 5);

    Repeat(25, 1, 219, 80, 7, 5);

    // An 11-character name gives 34.5, rounded to the even 34, so it starts in column 35.
    double half =
        dos::basic::roundHalfEven((80.0 - static_cast<double>(config.ProgramName.size())) / 2.0);
    Print(3, static_cast<int>(half) + 1, config.ProgramName, 15, 1);
    Print(25, 30, " Press [ESC] to Exit", 0, 7);
    Print(5, 33, "[ Installation ]", 14, 5);
    Print(13, 15, "Press Enter to install to default drive/directory, or", 11, 5);
    Print(14, 15, "           specify different drive/directory. ", 11, 5);
    Print(18, 26, "Press Tab key to clear your entry", 7, 5);
    Blank(8, 41, 28, 15, 5);
    Print(8, 15, "        Directory name: ", 15, 5);
    Print(8, 39, config.DefaultDirectory, 14, 5);
    Blank(10, 40, 25, 15, 5);
    Print(10, 35, "Or: ", 15, 5);
}

}  // namespace placo
