// Drawing for controls and forms: writes cells to the console's active page at an origin,
// clipped to a rectangle of the screen (so a control never draws outside its form).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "toolkit/geometry.h"

namespace tk {

class Painter {
  public:
    // originRow/originCol: the 0-based screen cell that is (0, 0) for this painter.
    // clip: the 0-based screen rectangle drawing is confined to.
    Painter(dos::Console& console, int originRow, int originCol, Rect clip);

    // A painter whose origin moves by (row, col) and whose clip shrinks to rect (both in this
    // painter's coordinates).
    Painter sub(Rect rect) const;

    void put(int row, int col, std::uint8_t ch, int fg, int bg);
    void text(int row, int col, std::string_view cp437, int fg, int bg);
    // Text cut or padded with blanks to width.
    void field(int row, int col, int width, std::string_view cp437, int fg, int bg);
    void fill(Rect r, std::uint8_t ch, int fg, int bg);
    // A single-line box on the rectangle's edge.
    void box(Rect r, int fg, int bg, bool doubleLine = false);
    // Caption with an & access key: the letter after & drawn in accessFg, && a literal &.
    // Returns the number of cells drawn.
    int caption(int row, int col, std::string_view captionText, int fg, int bg, int accessFg);

    // Places the console cursor here (row/col in this painter's coordinates) when visible.
    void cursor(int row, int col);

    dos::Console& console() const { return console_; }
    int originRow() const { return row0_; }
    int originCol() const { return col0_; }
    const Rect& clip() const { return clip_; }

  private:
    dos::Console& console_;
    int row0_, col0_;
    Rect clip_;
};

// Caption text helpers for & access keys.
std::string_view::size_type captionLength(std::string_view captionText);  // without the &
char accessKeyOf(std::string_view captionText);  // upper-case letter after &, or 0
std::string stripAccess(std::string_view captionText);

}  // namespace tk
