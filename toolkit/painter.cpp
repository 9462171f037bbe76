/*
 * Turns drawing calls in local 0-based coordinates into console cells. Text, fields, fills, boxes
 * and captions all go through put, which adds the origin, drops cells outside the clip and shifts
 * to the console's 1-based positions. The caption helpers at the end read & by the same rules as
 * Painter::caption, so that measured and drawn widths agree.
 */
#include "toolkit/painter.h"
#include "dos/basic.h"

#include <algorithm>
#include <cctype>

namespace tk {

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    int top = std::max(a.top, b.top);
    int left = std::max(a.left, b.left);
    int bottom = std::min(a.bottom(), b.bottom());
    int right = std::min(a.right(), b.right());
    // bottom() and right() are the last cells inside, hence the + 1: rows 0 to 9 and 5 to 14 share
    // 5 to 9, height 5. Rectangles that do not meet get size 0 instead of a negative one.
    return {top, left, std::max(0, bottom - top + 1), std::max(0, right - left + 1)};
}

std::uint8_t colour(int c) {
    return static_cast<std::uint8_t>(c & 15);
}

}  // namespace

Painter::Painter(dos::Console& console, int originRow, int originCol, Rect clip)
    : console_(console),
      row0_(originRow),
      col0_(originCol),
      clip_(intersect(clip, {0, 0, dos::Console::kRows, dos::Console::kCols})) {}

Painter Painter::sub(Rect rect) const {
    Rect screenRect{row0_ + rect.top, col0_ + rect.left, rect.height, rect.width};
    // The new clip is cut by the old one, so a nested painter can never reach further than its
    // parent, while its origin may lie outside the clip.
    return Painter(console_, screenRect.top, screenRect.left, intersect(clip_, screenRect));
}

void Painter::put(int row, int col, std::uint8_t ch, int fg, int bg) {
    int r = row0_ + row;
    int c = col0_ + col;
    if (!clip_.contains(r, c)) {
        return;
    }
    console_.put(r + 1, c + 1, dos::Cell{ch, colour(fg), colour(bg), false});
}

void Painter::text(int row, int col, std::string_view cp437, int fg, int bg) {
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        put(row, col + static_cast<int>(i), static_cast<std::uint8_t>(cp437[i]), fg, bg);
    }
}

void Painter::field(int row, int col, int width, std::string_view cp437, int fg, int bg) {
    for (int i = 0; i < width; ++i) {
        auto ch = i < static_cast<int>(cp437.size()) ? static_cast<std::uint8_t>(cp437[i])
                                                     : std::uint8_t{' '};
        put(row, col + i, ch, fg, bg);
    }
}

void Painter::fill(Rect r, std::uint8_t ch, int fg, int bg) {
    for (int row = r.top; row <= r.bottom(); ++row) {
        for (int col = r.left; col <= r.right(); ++col) {
            put(row, col, ch, fg, bg);
        }
    }
}

void Painter::box(Rect r, int fg, int bg, bool doubleLine) {
    if (r.height < 1 || r.width < 1) {
        return;
    }
    const std::uint8_t h = doubleLine ? 205 : 196, v = doubleLine ? 186 : 179;
    const std::uint8_t tl = doubleLine ? 201 : 218, tr = doubleLine ? 187 : 191;
    const std::uint8_t bl = doubleLine ? 200 : 192, br = doubleLine ? 188 : 217;
    // The edges leave out the corners, which are put last; in a box one cell high or wide they
    // overwrite each other.
    for (int col = r.left + 1; col < r.right(); ++col) {
        put(r.top, col, h, fg, bg);
        put(r.bottom(), col, h, fg, bg);
    }
    for (int row = r.top + 1; row < r.bottom(); ++row) {
        put(row, r.left, v, fg, bg);
        put(row, r.right(), v, fg, bg);
    }
    put(r.top, r.left, tl, fg, bg);
    put(r.top, r.right(), tr, fg, bg);
    put(r.bottom(), r.left, bl, fg, bg);
    put(r.bottom(), r.right(), br, fg, bg);
}

// Only the first marked letter gets accessFg, and a lone & at the end is drawn as it is. "Sa&ve &&
// e&xit" shows "Save & exit" with the v marked and returns 11; cells that were clipped away count
// too.
int Painter::caption(int row, int col, std::string_view text, int fg, int bg, int accessFg) {
    int drawn = 0;
    bool accessDone = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        bool access = false;
        if (ch == '&' && i + 1 < text.size()) {
            ++i;
            ch = text[i];
            access = ch != '&' && !accessDone;
            if (access) {
                accessDone = true;
            }
        }
        put(row, col + drawn, static_cast<std::uint8_t>(ch), access ? accessFg : fg, bg);
        ++drawn;
    }
    return drawn;
}

void Painter::cursor(int row, int col) {
    int r = row0_ + row;
    int c = col0_ + col;
    // Outside the clip the console cursor keeps its old place and visibility.
    if (!clip_.contains(r, c)) {
        return;
    }
    console_.setCursor(r + 1, c + 1);
    console_.showCursor(true);
}

std::string stripAccess(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the & and keeps what follows, so "R&&D" becomes "R&D"; a final & stays.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

std::string_view::size_type captionLength(std::string_view text) {
    return stripAccess(text).size();
}

char accessKeyOf(std::string_view text) {
    // Testing i + 1 < size() handles empty text without unsigned wraparound and passes over a
    // final &. In "R&&D &x" the pair is skipped whole and the result is X.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return dos::basic::upper(text[i + 1]);
        }
    }
    return 0;
}

}  // namespace tk
