// The bytes the terminal console sends.
#define NCURSES_NOMACROS
#include "dos/terminal_output.h"

#include <curses.h>

#include <initializer_list>
#include <utility>

#include "dos/console.h"
#include "dos/cp437.h"

namespace dos::terminal {

namespace {

// Cells of unchanged text the cursor may be moved over by writing them again instead of a
// cursor request.
constexpr int kMaxRewrite = 6;

}  // namespace

// Written as it stands, the padding would show on the screen.
std::string withoutPadding(std::string s) {
    // Terminfo padding looks like "$<5*>": "ab$<5*>c" becomes "abc". After an erase the search
    // resumes at the same index, where the following text has moved up.
    for (std::size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
        const std::size_t end = s.find('>', at);
        if (end == std::string::npos) {
            break;
        }
        // An empty "$<>" is no padding and stays.
        bool padding = end > at + 2;
        for (std::size_t i = at + 2; i < end && padding; ++i) {
            const char c = s[i];
            padding = (c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/';
        }
        if (padding) {
            s.erase(at, end + 1 - at);
        } else {
            // Steps past this "$<"; otherwise the search would find it again for ever.
            at += 2;
        }
    }
    return s;
}

namespace {

std::string param(const std::string& format, int a) {
    if (format.empty()) {
        return {};
    }
    // tiparm returns a buffer that its next call overwrites, so the result is copied at once. An
    // empty result tells move() that the request is not available.
    const char* s = tiparm(format.c_str(), a);
    return s != nullptr ? withoutPadding(s) : std::string();
}

std::string param(const std::string& format, int a, int b) {
    if (format.empty()) {
        return {};
    }
    const char* s = tiparm(format.c_str(), a, b);
    return s != nullptr ? withoutPadding(s) : std::string();
}

// setf and setb number the colours as the PC does: blue 1, red 4.
int pcOrder(int c) {
    // Swaps bits 0 and 2 and keeps bits 1 and 3: 1 becomes 4, 6 becomes 3, 12 becomes 9.
    return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2) | (c & 8);
}

}  // namespace

GlyphTable utf8Glyphs() {
    GlyphTable table;
    for (int i = 0; i < 256; ++i) {
        appendUtf8(table[static_cast<std::size_t>(i)].text,
                   cp437ToUnicode(static_cast<std::uint8_t>(i)));
    }
    return table;
}

ScreenWriter::ScreenWriter(Capabilities caps, Palette palette, int columns)
    : caps_(std::move(caps)), palette_(palette), columns_(columns) {
    // These strings are sent as they stand, so they are stripped once here; those with parameters
    // are stripped in param() after expansion. setPen also searches sgr0 for rmacs, which needs
    // both without padding.
    for (std::string* s : {&caps_.sgr0, &caps_.bold, &caps_.blink, &caps_.reverse, &caps_.smacs,
                           &caps_.rmacs, &caps_.cub1}) {
        *s = withoutPadding(*s);
    }
}

// With pen and position unknown, the next setPen starts from sgr0 and the next move cannot use a
// relative request.
void ScreenWriter::forget() {
    pen_.reset();
    y_ = -1;
    x_ = -1;
}

// Pen and position are kept, so later bytes build on these: the pieces must reach the terminal in
// the order taken.
std::string ScreenWriter::take() {
    return std::exchange(out_, std::string());
}

void ScreenWriter::resetPen() {
    // Without this, setPen would send nothing when the pen already matches.
    pen_.reset();
    setPen(penOf(7, 0, false, palette_));
}

void ScreenWriter::colour(const std::string& af, const std::string& f, int c) {
    out_ += !af.empty() ? param(af, c) : param(f, pcOrder(c));
}

void ScreenWriter::setPen(const Pen& want) {
    if (pen_ == want) {
        return;
    }
    // Attributes are switched off, and default colours (negative) restored, only through sgr0,
    // which drops everything else too. The line-drawing set has its own off string and needs no
    // reset.
    const bool reset = !pen_ || (pen_->bold && !want.bold) || (pen_->blink && !want.blink) ||
                       (pen_->reverse && !want.reverse) || (want.fg < 0 && pen_->fg >= 0) ||
                       (want.bg < 0 && pen_->bg >= 0);
    Pen now = pen_.value_or(Pen{});
    if (reset) {
        out_ += caps_.sgr0;
        // The fresh Pen below counts as outside the line-drawing set, so rmacs is added where sgr0
        // does not contain it.
        if (!caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) == std::string::npos) {
            out_ += caps_.rmacs;
        }
        now = Pen{};
    }
    if (want.bold && !now.bold) {
        out_ += caps_.bold;
    }
    if (want.blink && !now.blink) {
        out_ += caps_.blink;
    }
    if (want.reverse && !now.reverse) {
        out_ += caps_.reverse;
    }
    if (want.fg >= 0 && want.fg != now.fg) {
        colour(caps_.setaf, caps_.setf, want.fg);
    }
    if (want.bg >= 0 && want.bg != now.bg) {
        colour(caps_.setab, caps_.setb, want.bg);
    }
    if (want.acs != now.acs) {
        out_ += want.acs ? caps_.smacs : caps_.rmacs;
    }
    pen_ = want;
}

// Picks the shortest request without recording the move, so paint can also call it just to measure
// the cost.
std::string ScreenWriter::move(int y, int x) const {
    if (y == y_ && x == x_) {
        return {};
    }
    std::string best = param(caps_.cup, y, x);
    auto consider = [&best](std::string s) {
        if (!s.empty() && (best.empty() || s.size() < best.size())) {
            best = std::move(s);
        }
    };
    // Relative requests need a known column on the same row; the -1 of forget() rules them out.
    if (y == y_ && x_ >= 0) {
        consider(param(caps_.hpa, x));
        if (x > x_) {
            consider(param(caps_.cuf, x - x_));
        } else if (x < x_) {
            consider(param(caps_.cub, x_ - x));
            // From column 10 to 8 this is cub1 twice, two bytes where cub1 is a single backspace.
            if (!caps_.cub1.empty() && x_ - x <= 4) {
                std::string back;
                for (int i = x; i < x_; ++i) {
                    back += caps_.cub1;
                }
                consider(back);
            }
        }
    }
    return best;
}

void ScreenWriter::moveTo(int y, int x) {
    out_ += move(y, x);
    y_ = y;
    x_ = x;
}

void ScreenWriter::glyph(const Glyph& g, const Pen& pen) {
    setPen(pen);
    out_ += g.text;
    // The cursor's advance is uncertain here, so the position is dropped; the pen is still known
    // and is put back after forget().
    if (g.width != 1 || x_ < 0) {
        forget();
        pen_ = pen;
        return;
    }
    if (++x_ >= columns_) {
        // At the last column the terminal waits to wrap: where the cursor is, is its own.
        y_ = -1;
        x_ = -1;
    }
}

void ScreenWriter::paint(std::vector<Cell>& shown, const std::vector<Cell>& page, bool full,
                         int top, int left, const GlyphTable& glyphs) {
    auto penAt = [&](const Cell& c) {
        const Glyph& g = glyphs[c.ch];
        // A solid cell with foreground 4 on background 1 gets the pen for 1 on 4, without blink.
        Pen p = g.solid ? penOf(c.bg, c.fg, false, palette_) : penOf(c.fg, c.bg, c.blink, palette_);
        p.acs = g.acs;
        return p;
    };
    for (int row = 0; row < Console::kRows; ++row) {
        const std::size_t first = static_cast<std::size_t>(row * Console::kCols);
        for (int col = 0; col < Console::kCols; ++col) {
            const std::size_t i = first + static_cast<std::size_t>(col);
            if (!full && page[i] == shown[i]) {
                continue;
            }
            const int y = top + row;
            const int x = left + col;
            if (caps_.cornerScrolls && y == lines_ - 1 && x == columns_ - 1) {
                continue;
            }
            // A short run of unchanged cells in the pen already set is cheaper written again
            // than skipped with a cursor request.
            const int gap = x - x_;
            std::string again;
            // With left 10, the cursor at 12 and the target at 15, the gap is 3 and columns 2 to 4
            // are rewritten. col >= gap keeps the run inside the design. This pass has already
            // gone over those cells, so the screen matches page there.
            bool rewrite = y == y_ && gap > 0 && gap <= kMaxRewrite && col >= gap && pen_;
            for (int c = col - gap; rewrite && c < col; ++c) {
                const Cell& cell = page[first + static_cast<std::size_t>(c)];
                const Glyph& g = glyphs[cell.ch];
                rewrite = g.width == 1 && penAt(cell) == *pen_;
                again += g.text;
            }
            if (rewrite && again.size() <= move(y, x).size()) {
                out_ += again;
                x_ = x;
            } else {
                moveTo(y, x);
            }
            glyph(glyphs[page[i].ch], penAt(page[i]));
            // Recorded as soon as the bytes are queued: if they were never sent, later calls
            // without full would skip this cell.
            shown[i] = page[i];
        }
    }
}

}  // namespace dos::terminal
