/*
 * Edits one string with a cursor that is an offset into it; the screen lines of a multi-line box
 * are derived from that string and cached. Keys and clicks move the cursor or change the string,
 * then adjust the scroll so that the cursor stays in view. After a change of the text,
 * textChanged() has to run before wrapped lines are asked for again. Change is raised last, when
 * cursor and scroll already fit the new text.
 */
#include "toolkit/textbox.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/textwrap.h"

namespace tk {

namespace {

// Each accepted code is stored as one byte. Codes below 32, 127 and those from 256 up go on to the
// switch in key().
bool typable(int k) {
    return k >= 32 && k < 256 && k != 127;
}

}  // namespace

// The caption is moved out only after the base class has been built from design.
TextBox::TextBox(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design), text_(std::move(design.caption)) {
    cursor_ = static_cast<int>(text_.size());
}

int TextBox::defaultForeColor() const {
    return 15;
}
int TextBox::defaultBackColor() const {
    return 1;
}

void TextBox::SetText(std::string text) {
    if (maxLength_ > 0 && static_cast<int>(text.size()) > maxLength_) {
        text.resize(static_cast<std::size_t>(maxLength_));
    }
    selectAll_ = false;
    // Compared after the cut and before the move: a text that is cut down to the present one
    // raises no Change.
    bool changed = text != text_;
    text_ = std::move(text);
    textChanged();
    cursor_ = static_cast<int>(text_.size());
    // Scrolling restarts at 0, so a single line moves just far enough: 25 characters in 10 columns
    // give 25 - 10 + 1 = 16, with the last column free for the cursor.
    scroll_ = 0;
    keepCursorVisible();
    if (changed) {
        edited();
    }
}

void TextBox::SetSelStart(int pos) {
    cursor_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
    selectAll_ = false;
    keepCursorVisible();
}

void TextBox::SelectAll() {
    // An empty text is never marked as selected.
    selectAll_ = !text_.empty();
}

Rect TextBox::inner() const {
    if (border_) {
        // The border takes one cell on each side: a box 3 high and 20 wide leaves one row of 18
        // columns. The width stays at least 1, while the height may become 0.
        return {1, 1, std::max(0, Height() - 2), std::max(1, Width() - 2)};
    }
    return {0, 0, Height(), std::max(1, Width())};
}

void TextBox::edited() {
    // Calling an empty std::function would throw, so a box without a handler skips it.
    if (Change) {
        HandlerScope scope;
        Change();
    }
}

const std::vector<TextLine>& TextBox::wrappedLines(int width) const {
    // An inner width is at least 1, so the -1 set by textChanged() matches none and forces a new
    // wrap. Callers get a reference to the cache itself, whose content changes with the next wrap.
    if (wrappedWidth_ != width) {
        wrapped_ = wrapText(text_, width);
        wrappedWidth_ = width;
    }
    return wrapped_;
}

// Line and column of the cursor in the wrapped lines of a multi-line box: on the last line
// that starts at or before it (the lines start in order), when it is within that line; else
// the last line's start.
static std::pair<int, int> lineOf(const std::vector<TextLine>& lines, int cursor) {
    const auto c = static_cast<std::size_t>(cursor);
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), c,
                         [](std::size_t at, const TextLine& l) { return at < l.start; });
    if (after != lines.begin()) {
        const TextLine& l = *(after - 1);
        if (c <= l.start + l.length) {
            return {static_cast<int>(after - 1 - lines.begin()), static_cast<int>(c - l.start)};
        }
    }
    return {static_cast<int>(lines.size()) - 1, 0};
}

void TextBox::keepCursorVisible() {
    Rect in = inner();
    if (multiLine_) {
        const std::vector<TextLine>& lines = wrappedLines(in.width);
        int line = lineOf(lines, cursor_).first;
        if (line < scroll_) {
            scroll_ = line;
        }
        if (line >= scroll_ + in.height) {
            scroll_ = line - in.height + 1;
        }
        return;
    }
    if (cursor_ < scroll_) {
        scroll_ = cursor_;
    }
    if (cursor_ >= scroll_ + in.width) {
        scroll_ = cursor_ - in.width + 1;
    }
    scroll_ = std::max(0, scroll_);
}

void TextBox::draw(Painter& p, bool focused) const {
    int fg = ForeColor(), bg = BackColor();
    Rect in = inner();
    if (border_) {
        p.fill({0, 0, Height(), Width()}, ' ', fg, bg);
        p.box({0, 0, Height(), Width()}, fg, bg, focused);
    }
    p.fill(in, ' ', fg, bg);
    int selFg = bg, selBg = fg;  // the selected default text of an input box
    if (multiLine_) {
        const std::vector<TextLine>& lines = wrappedLines(in.width);
        for (int i = 0; i < in.height; ++i) {
            int li = scroll_ + i;
            // Rows below the last line keep the blanks of the fill above.
            if (li >= static_cast<int>(lines.size())) {
                break;
            }
            const TextLine& l = lines[static_cast<std::size_t>(li)];
            p.text(in.top + i, in.left, std::string_view(text_).substr(l.start, l.length),
                   selectAll_ ? selFg : fg, selectAll_ ? selBg : bg);
        }
        if (focused) {
            auto [line, col] = lineOf(lines, cursor_);
            // Behind the last character of a line as wide as the box the cursor would leave the
            // text area, so it is held on the last column.
            p.cursor(in.top + line - scroll_, in.left + std::min(col, in.width - 1));
        }
        return;
    }
    // substr() throws when its start is past the end, hence the cap.
    std::string_view shown =
        std::string_view(text_).substr(std::min(static_cast<std::size_t>(scroll_), text_.size()));
    if (static_cast<int>(shown.size()) > in.width) {
        shown = shown.substr(0, static_cast<std::size_t>(in.width));
    }
    p.text(in.top, in.left, shown, selectAll_ ? selFg : fg, selectAll_ ? selBg : bg);
    if (focused) {
        p.cursor(in.top, in.left + cursor_ - scroll_);
    }
}

bool TextBox::insert(std::string_view s) {
    // Text that does not fit is refused whole, without a Change: with a limit of 10 and 9
    // characters present, a "\r\n" would make 11 and nothing is inserted.
    if (maxLength_ > 0 && static_cast<int>(text_.size() + s.size()) > maxLength_) {
        return false;
    }
    text_.insert(static_cast<std::size_t>(cursor_), s);
    textChanged();
    cursor_ += static_cast<int>(s.size());
    keepCursorVisible();
    edited();
    return true;
}

// Returns true when the box has used the key, even if nothing changed, and false when the key is
// left to the caller.
bool TextBox::key(int k) {
    if (!Enabled()) {
        return false;
    }
    const int len = static_cast<int>(text_.size());
    if (selectAll_) {
        // Any key ends the selection; one that neither types nor deletes then does its normal work
        // below.
        selectAll_ = false;
        if (typable(k) || k == dos::key::Backspace || k == dos::key::Delete) {
            text_.clear();
            textChanged();
            cursor_ = 0;
            scroll_ = 0;
            if (k == dos::key::Backspace || k == dos::key::Delete) {
                edited();
                return true;
            }
            // insert() raises Change itself, so clearing and typing count as one change.
            if (!insert(std::string(1, static_cast<char>(k)))) {
                edited();
            }
            return true;
        }
    }
    if (typable(k)) {
        insert(std::string(1, static_cast<char>(k)));
        return true;
    }
    switch (k) {
        case dos::key::Backspace:
            if (cursor_ > 0) {
                int n = 1;
                // A line end is removed as a pair: in "ab\r\n" with the cursor at 4, both
                // characters go and the cursor lands at 2.
                if (cursor_ >= 2 &&
                    text_.compare(static_cast<std::size_t>(cursor_ - 2), 2, "\r\n") == 0) {
                    n = 2;
                }
                text_.erase(static_cast<std::size_t>(cursor_ - n), static_cast<std::size_t>(n));
                textChanged();
                cursor_ -= n;
                keepCursorVisible();
                edited();
            }
            return true;
        case dos::key::Delete:
            if (cursor_ < len) {
                int n = text_.compare(static_cast<std::size_t>(cursor_), 2, "\r\n") == 0 ? 2 : 1;
                text_.erase(static_cast<std::size_t>(cursor_), static_cast<std::size_t>(n));
                textChanged();
                // The cursor offset stays, but the text after it may wrap differently and put it
                // on another line.
                keepCursorVisible();
                edited();
            }
            return true;
        case dos::key::Left:
            if (cursor_ > 0) {
                // Steps over CR LF at once, so the cursor does not stop between the two
                // characters.
                cursor_ -= (cursor_ >= 2 &&
                            text_.compare(static_cast<std::size_t>(cursor_ - 2), 2, "\r\n") == 0)
                               ? 2
                               : 1;
            }
            keepCursorVisible();
            return true;
        case dos::key::Right:
            if (cursor_ < len) {
                cursor_ += text_.compare(static_cast<std::size_t>(cursor_), 2, "\r\n") == 0 ? 2 : 1;
            }
            keepCursorVisible();
            return true;
        case dos::key::Home:
        case dos::key::End: {
            // In a multi-line box Home and End work on the wrapped screen line, not on the whole
            // paragraph.
            if (!multiLine_) {
                cursor_ = k == dos::key::Home ? 0 : len;
            } else {
                const std::vector<TextLine>& lines = wrappedLines(inner().width);
                auto [line, col] = lineOf(lines, cursor_);
                const TextLine& l = lines[static_cast<std::size_t>(line)];
                cursor_ = static_cast<int>(k == dos::key::Home ? l.start : l.start + l.length);
                (void)col;
            }
            keepCursorVisible();
            return true;
        }
        case dos::key::Up:
        case dos::key::Down:
        case dos::key::PgUp:
        case dos::key::PgDn: {
            if (!multiLine_) {
                return false;
            }
            const std::vector<TextLine>& lines = wrappedLines(inner().width);
            auto [line, col] = lineOf(lines, cursor_);
            const int last = static_cast<int>(lines.size()) - 1;
            int target = line + (k == dos::key::Up ? -1 : 1);
            if (k == dos::key::PgUp || k == dos::key::PgDn) {
                // A page is the box's height; the first or last line ends the move.
                const int page = std::max(1, inner().height);
                target = std::clamp(line + (k == dos::key::PgUp ? -page : page), 0, last);
            }
            // Up on the first line and Down on the last leave the cursor alone, yet the key counts
            // as used.
            if (target < 0 || target > last) {
                return true;
            }
            const TextLine& l = lines[static_cast<std::size_t>(target)];
            // A shorter line limits the column: from column 12 to a line of 5 characters gives
            // column 5. The old column is not remembered for the next move.
            cursor_ = static_cast<int>(l.start + std::min(static_cast<std::size_t>(col), l.length));
            keepCursorVisible();
            return true;
        }
        case dos::key::Enter:
            if (!multiLine_) {
                return false;
            }
            insert("\r\n");
            return true;
        default:
            return false;
    }
}

void TextBox::click(int row, int col) {
    Rect in = inner();
    selectAll_ = false;
    if (multiLine_) {
        const std::vector<TextLine>& lines = wrappedLines(in.width);
        // A click below the text goes to the last line. wrapText() returns at least one line, so
        // the upper bound is never negative.
        int line = std::clamp(scroll_ + row - in.top, 0, static_cast<int>(lines.size()) - 1);
        const TextLine& l = lines[static_cast<std::size_t>(line)];
        cursor_ = static_cast<int>(
            l.start + std::min(static_cast<std::size_t>(std::max(0, col - in.left)), l.length));
    } else {
        cursor_ = std::clamp(scroll_ + col - in.left, 0, static_cast<int>(text_.size()));
    }
    keepCursorVisible();
    // Raised after the cursor is placed, so a handler reads the new SelStart.
    raiseClick();
}

}  // namespace tk
