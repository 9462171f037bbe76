// Colour pairs of the terminal console.
#define NCURSES_NOMACROS
#include "dos/terminal_colours.h"

#include <curses.h>

namespace dos::terminal {

namespace {

// The PC's colour order (blue 1, green 2, cyan 3, red 4, ...) in the terminal's (red 1, ...).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

void ColourPairs::start() {
    colours_ = has_colors();
    if (!colours_) {
        return;
    }
    // Pair 0 is light grey on black, the PC's normal text colour.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    maxPairs_ = COLOR_PAIRS;
    sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 256;
    pairs_.fill(-1);
    next_ = 1;
}

short ColourPairs::pair(int fg, int bg) {
    if (!colours_) {
        return 0;
    }
    fg &= 15;
    bg &= 15;
    if (!sixteen_) {
        fg &= 7;
        bg &= 7;
    }
    if (fg == 7 && bg == 0) {
        return 0;
    }
    const int slot = fg * 16 + bg;
    if (pairs_[slot] < 0) {
        if (next_ >= maxPairs_) {
            return 0;  // the terminal has no more pairs: normal colours rather than wrong ones
        }
        auto colour = [this](int c) {
            short base = kCursesColour[c & 7];
            return static_cast<short>(sixteen_ && c >= 8 ? base + 8 : base);
        };
        init_pair(next_, colour(fg), colour(bg));
        pairs_[slot] = next_++;
    }
    return pairs_[slot];
}

unsigned long ColourPairs::attributes(int fg, int bg, bool blink) const {
    unsigned long attrs = A_NORMAL;
    if (blink) {
        attrs |= A_BLINK;
    }
    if ((!sixteen_ || !colours_) && (fg & 8) != 0) {
        attrs |= A_BOLD;
    }
    if (!colours_ && (bg & 15) != 0) {
        attrs |= A_REVERSE;
    }
    return attrs;
}

}  // namespace dos::terminal
