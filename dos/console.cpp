// The device-independent part of the console: pages of cells, drawing with clipping, the
// console-style output with its scroll region, the cursor and reading the screen back.
#include "dos/console.h"

#include <algorithm>
#include <stdexcept>

namespace dos {

namespace {

// Keeps each page as a flat array of cells and draws on the active one; the visual page is just an
// index stored here. Writing and filling at given positions clip at the screen edges and leave the
// cursor alone, while typed output moves the cursor, wraps late and scrolls inside the region.
// Rows and columns count from 1, pages from 0. Waiting for a key is a loop over waitEvent, and a
// global pointer names the current console.
constexpr int kCells = Console::kRows * Console::kCols;

bool onScreen(int row, int col) {
    return row >= 1 && row <= Console::kRows && col >= 1 && col <= Console::kCols;
}

int index(int row, int col) {
    return (row - 1) * Console::kCols + (col - 1);
}

// Foreground 16-31 is a blinking colour; everything is kept in range.
Cell normalised(Cell c) {
    // Has to be read before the mask drops the bit: 20 becomes colour 4, blinking. A blink flag
    // that is already set stays set.
    if (c.fg >= 16) {
        c.blink = true;
    }
    c.fg &= 15;
    c.bg &= 15;
    return c;
}

Cell colours(int fg, int bg, bool blink) {
    Cell c;
    c.fg = static_cast<std::uint8_t>(fg & 31);
    c.bg = static_cast<std::uint8_t>(bg & 15);
    c.blink = blink;
    return normalised(c);
}

Console* g_console = nullptr;

}  // namespace

Console::Console(int pages) {
    setPageCount(pages);
}

Console::~Console() {
    // Destroying a console that is not the current one leaves the current one in place; otherwise
    // console() throws instead of returning a dangling reference.
    if (g_console == this) {
        g_console = nullptr;
    }
}

int Console::pageCount() const {
    return static_cast<int>(pages_.size());
}

void Console::setPageCount(int pages) {
    if (pages < 1) {
        throw std::invalid_argument("console: a screen has at least one page");
    }
    // Surviving pages keep their contents and added ones start with default cells. Both page
    // indexes are then pulled back in case their page is gone.
    pages_.resize(static_cast<std::size_t>(pages), std::vector<Cell>(kCells));
    active_ = std::min(active_, pages - 1);
    visual_ = std::min(visual_, pages - 1);
}

void Console::setActivePage(int page) {
    if (page < 0 || page >= pageCount()) {
        throw std::out_of_range("console: no page " + std::to_string(page));
    }
    active_ = page;
}

void Console::setVisualPage(int page) {
    if (page < 0 || page >= pageCount()) {
        throw std::out_of_range("console: no page " + std::to_string(page));
    }
    visual_ = page;
}

void Console::copyPage(int from, int to) {
    pages_.at(to) = pages_.at(from);
}

void Console::put(int row, int col, Cell c) {
    if (onScreen(row, col)) {
        activeCells()[index(row, col)] = normalised(c);
    }
}

void Console::write(int row, int col, std::string_view cp437, int fg, int bg, bool blink) {
    Cell c = colours(fg, bg, blink);
    for (char ch : cp437) {
        c.ch = static_cast<std::uint8_t>(ch);
        // The column advances for clipped characters too, so text starting at column -1 shows its
        // third character in column 1.
        put(row, col++, c);
    }
}

void Console::fill(int top, int left, int bottom, int right, Cell c) {
    // Clamping first keeps the unchecked indexing below in bounds; a rectangle wholly off the
    // screen or inverted leaves the loops empty.
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, kRows);
    right = std::min(right, kCols);
    c = normalised(c);
    auto& cells = activeCells();
    for (int r = top; r <= bottom; ++r) {
        for (int col = left; col <= right; ++col) {
            cells[index(r, col)] = c;
        }
    }
}

void Console::clear(Cell c) {
    fill(1, 1, kRows, kCols, c);
    setCursor(1, 1);
}

Cell Console::cell(int row, int col) const {
    return cell(active_, row, col);
}

Cell Console::cell(int page, int row, int col) const {
    // Reading outside the screen throws, whereas put silently ignores such a position.
    if (!onScreen(row, col)) {
        throw std::out_of_range("console: no cell at row " + std::to_string(row) + ", column " +
                                std::to_string(col));
    }
    return pages_.at(page)[index(row, col)];
}

void Console::setScrollRegion(int top, int bottom) {
    if (top < 1 || bottom > kRows || top > bottom) {
        throw std::invalid_argument("console: bad scroll region " + std::to_string(top) + " to " +
                                    std::to_string(bottom));
    }
    scrollTop_ = top;
    scrollBottom_ = bottom;
    setCursor(top, 1);
}

void Console::scrollUp(int lines) {
    const int height = scrollBottom_ - scrollTop_ + 1;
    // Scrolling by the full height or more moves nothing and blanks the whole region.
    lines = std::clamp(lines, 0, height);
    auto& cells = activeCells();
    auto first = cells.begin() + index(scrollTop_, 1);
    auto end = cells.begin() + index(scrollBottom_, kCols) + 1;
    // A forward move suits the overlap because the target lies before the source: in region 5 to
    // 10, two lines take rows 7-10 to 5-8 and blank 9-10.
    std::move(first + lines * kCols, end, first);
    std::fill(end - lines * kCols, end, typeBlank_);
}

void Console::type(std::string_view cp437, int fg, int bg, bool blink) {
    Cell c = colours(fg, bg, blink);
    // Rows scrolled in from now on take the colours of this call, without its blinking.
    typeBlank_ = c;
    typeBlank_.ch = ' ';
    typeBlank_.blink = false;
    auto lineFeed = [this] {
        wrapPending_ = false;
        curCol_ = 1;
        // Only the region's bottom row scrolls. A cursor below the region steps down to the last
        // screen row and stays there.
        if (curRow_ == scrollBottom_) {
            scrollUp(1);
        } else if (curRow_ < kRows) {
            ++curRow_;
        }
    };
    for (char ch : cp437) {
        if (ch == '\r') {
            curCol_ = 1;
            wrapPending_ = false;
            continue;
        }
        if (ch == '\n') {
            lineFeed();
            continue;
        }
        if (ch == '\a') {
            beep();
            continue;
        }
        // The wrap waits for the next printable character, so text that exactly fills the bottom
        // row does not scroll, and a line feed after a full row moves down once.
        if (wrapPending_) {
            lineFeed();
        }
        c.ch = static_cast<std::uint8_t>(ch);
        put(curRow_, curCol_, c);
        if (curCol_ == kCols) {
            wrapPending_ = true;
        } else {
            ++curCol_;
        }
    }
}

void Console::setCursor(int row, int col) {
    curRow_ = std::clamp(row, 1, kRows);
    curCol_ = std::clamp(col, 1, kCols);
    wrapPending_ = false;
}

void Console::showCursor(bool visible) {
    curVisible_ = visible;
}

void Console::setCursorShape(CursorShape shape) {
    curShape_ = shape;
}

std::string Console::rowText(int page, int row) const {
    std::string text;
    text.reserve(kCols);
    for (int col = 1; col <= kCols; ++col) {
        text.push_back(static_cast<char>(cell(page, row, col).ch));
    }
    return text;
}

std::string Console::pageText(int page) const {
    std::string text;
    for (int row = 1; row <= kRows; ++row) {
        std::string line = rowText(page, row);
        // The explicit length 2 keeps the zero byte in the set. On a blank row npos + 1 wraps to 0
        // and the whole line is erased.
        line.erase(line.find_last_not_of(std::string_view(" \0", 2)) + 1);
        text += line;
        text += '\n';
    }
    return text;
}

std::optional<int> Console::waitKey(std::optional<std::chrono::milliseconds> timeout) {
    using Clock = std::chrono::steady_clock;
    // Fixed once, so that events other than keys cannot prolong the wait.
    const auto deadline = timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
    std::optional<std::chrono::milliseconds> left = timeout;
    for (;;) {
        std::optional<Event> e = waitEvent(left);
        if (!e) {
            return std::nullopt;
        }
        if (e->type == Event::Type::Key) {
            return e->key;
        }
        if (deadline) {
            // What is left after the events passed over, rounded up to whole milliseconds.
            auto rest = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            left = std::max(std::chrono::milliseconds(0), rest);
        }
    }
}

Console& console() {
    if (g_console == nullptr) {
        throw std::logic_error("console: no console has been set");
    }
    return *g_console;
}

void setConsole(Console* c) {
    // Only the pointer is stored, so the caller keeps ownership; null makes console() throw.
    g_console = c;
}

}  // namespace dos
