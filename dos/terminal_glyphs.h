// CP437 glyphs on a terminal whose character set is one byte per character (an 8-bit set or
// plain ASCII): the set's own character where it has it, the terminal's line-drawing set for
// lines, corners, shades and blocks, and an ASCII stand-in for the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "dos/terminal_charset.h"
#include "dos/terminal_output.h"

namespace dos::terminal {

// The vt100 line-drawing character (a key of the terminfo acsc table) that stands for a CP437
// byte: 'q' for a horizontal line, 'l' for a top left corner, 'a' for a shade...; 0 for none.
char lineDrawingKey(std::uint8_t ch);

// The ASCII character that stands in for a CP437 byte ('e' for e acute, '+' for a corner, '#'
// for a shade); the byte itself from 32 to 126.
char plainGlyph(std::uint8_t ch);

// The byte that shows a line-drawing key in the terminal's line-drawing set, or nullopt where
// the terminal has none for it.
using LineDrawing = std::function<std::optional<char>(char key)>;

// The glyphs of a one-byte set: the set's own byte for the character; else the terminal's
// line-drawing glyph; else, for the full block, a blank in the cell's foreground colour; else
// the ASCII stand-in.
GlyphTable byteGlyphs(const Charset& set, const LineDrawing& lineDrawing);

}  // namespace dos::terminal
