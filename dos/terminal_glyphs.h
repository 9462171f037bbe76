// CP437 glyphs on a terminal that cannot show Unicode: the line-drawing set of the terminal
// for lines and blocks, ASCII for the rest.
#pragma once

#include <cstdint>

namespace dos::terminal {

// A curses chtype; valid once curses has started (the line-drawing set comes from terminfo).
unsigned long narrowGlyph(std::uint8_t ch);

}  // namespace dos::terminal
