// The console's colours as the terminal's pens.
#include "dos/terminal_colours.h"

namespace dos::terminal {

namespace {

// The PC's colour order (blue 1, green 2, cyan 3, red 4, ...) in the terminal's (red 1, ...).
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

Pen penOf(std::uint8_t fg, std::uint8_t bg, bool blink, Palette palette) {
    Pen pen;
    pen.blink = blink;
    const int f = fg & 15;
    const int b = bg & 15;
    switch (palette) {
        case Palette::Sixteen:
            pen.fg = kTerminalColour[f & 7] + (f & 8);
            pen.bg = kTerminalColour[b & 7] + (b & 8);
            break;
        case Palette::Eight:
            pen.fg = kTerminalColour[f & 7];
            pen.bg = kTerminalColour[b & 7];
            pen.bold = (f & 8) != 0;
            break;
        case Palette::None:
            pen.bold = (f & 8) != 0;
            pen.reverse = b != 0;
            break;
    }
    return pen;
}

Palette paletteOf(int colours) {
    if (colours >= 16) {
        return Palette::Sixteen;
    }
    return colours >= 8 ? Palette::Eight : Palette::None;
}

}  // namespace dos::terminal
