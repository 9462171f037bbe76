// What the terminal console sends: the cells that changed since the screen last shown, with
// the cursor moved only where the next cell is not where it stands and colours and
// attributes sent only when they differ from the terminal's current ones. Pure: the terminal's
// capabilities come in as terminfo strings, the bytes go out as a string.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/cell.h"
#include "dos/terminal_colours.h"

namespace dos::terminal {

// The terminfo strings used (empty when the terminal has none). setaf/setab (or setf/setb,
// which number the colours in the PC's order), cup, cuf, cub and hpa take parameters.
struct Capabilities {
    std::string sgr0, bold, blink, reverse, smacs, rmacs;
    std::string setaf, setab, setf, setb;
    std::string cup, cuf, cub, hpa, cub1;
    // Writing the last cell of the screen scrolls it (automatic margins without the
    // wait at the last column): that cell is left as it stands.
    bool cornerScrolls = false;
};

// How a CP437 byte is shown: its bytes on the terminal, in the line-drawing set or not, and
// the columns it takes. solid: a blank in the cell's foreground colour (a full block where
// the terminal has no block glyph).
struct Glyph {
    std::string text;
    bool acs = false;
    int width = 1;
    bool solid = false;
};
using GlyphTable = std::array<Glyph, 256>;

// A terminfo string without its padding ("$<5>"), which only delays a slow serial line.
std::string withoutPadding(std::string s);

// The UTF-8 glyphs of CP437 (one column each).
GlyphTable utf8Glyphs();

// The terminal's state as far as sent bytes decide it, and the bytes that change it.
class ScreenWriter {
  public:
    ScreenWriter(Capabilities caps, Palette palette, int columns);

    // Somebody else wrote to the terminal: pen and cursor are unknown.
    void forget();
    void setSize(int lines, int columns) {
        lines_ = lines;
        columns_ = columns;
    }

    // The bytes that bring the screen from shown to page (80 x 25 cells each, the design's
    // row 1 column 1 at screen row top, column left, counted from 0), all of them when full;
    // shown becomes page.
    void paint(std::vector<Cell>& shown, const std::vector<Cell>& page, bool full, int top,
               int left, const GlyphTable& glyphs);
    // The cursor to screen row y, column x (from 0), when it is not there.
    void moveTo(int y, int x);
    // The pen of the next glyphs.
    void setPen(const Pen& pen);
    // Raw bytes (a cursor shape request...), which move neither cursor nor pen.
    void append(std::string_view bytes) { out_ += bytes; }
    // The pen that leaves the terminal in its normal attributes (no bold, blink...).
    void resetPen();

    std::string take();
    const std::string& bytes() const { return out_; }
    Palette palette() const { return palette_; }

  private:
    std::string move(int y, int x) const;
    void glyph(const Glyph& g, const Pen& pen);
    void colour(const std::string& af, const std::string& f, int c);

    Capabilities caps_;
    Palette palette_;
    int columns_;
    int lines_ = -1;  // unknown
    std::string out_;
    std::optional<Pen> pen_;  // unknown: nullopt
    int y_ = -1, x_ = -1;     // the cursor; -1 unknown
};

}  // namespace dos::terminal
