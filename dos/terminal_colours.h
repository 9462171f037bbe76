// The console's 16 colours on a terminal: bright backgrounds where the terminal has 16
// colours, bold for bright foregrounds where it has 8, bold and reverse video where it has none.
#pragma once

#include <cstdint>

namespace dos::terminal {

// The colours a terminal offers.
enum class Palette { None, Eight, Sixteen };

// What the terminal is asked to show a cell in. Colours are the terminal's numbers (red 1,
// green 2, ...; 8-15 the bright ones), -1 the terminal's own colour (on a terminal without
// colours). acs: the glyph is in the terminal's line-drawing set.
struct Pen {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool acs = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// The pen of a cell's colours (fg and bg 0-15 in the PC's order: blue 1, green 2, cyan 3, ...).
Pen penOf(std::uint8_t fg, std::uint8_t bg, bool blink, Palette palette);

// The palette of a terminal with this many colours (the terminfo "colors"; -1 or 0 none).
Palette paletteOf(int colours);

}  // namespace dos::terminal
