/*
 * Holds lines of text with at most one selected, and scrolls a window of rows over them. Keys and
 * clicks on lines reach selectByUser, which by default calls SetListIndex; that stores the index,
 * scrolls it into view and raises Click. Adding or removing lines shifts the index so that it
 * stays on the same text, and ordered_ is kept up to date for the next sorted insert. Drawing
 * reads this state and changes none of it.
 */
#include "toolkit/listbox.h"
#include "dos/basic.h"

#include <algorithm>
#include <cctype>

namespace tk {

namespace {

// Compares upper-cased characters as unsigned bytes, so codes above 127 come after the plain
// letters. When one text begins the other, the shorter comes first: "ab" before "ABC".
int compareNoCase(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(dos::basic::upper(a[i]));
        int cb = static_cast<unsigned char>(dos::basic::upper(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

ListBox::ListBox(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design) {}

int ListBox::defaultForeColor() const {
    return 0;
}
int ListBox::defaultBackColor() const {
    return 15;
}

void ListBox::AddItem(std::string text, int index) {
    int count = ListCount();
    int at = count;
    if (index >= 0) {
        // An explicit index wins over sorting, and one past the end is cut to the end.
        at = std::min(index, count);
    } else if (sorted_) {
        // Before the first line that is not smaller: greater, or equal ignoring case. Lines
        // in order are searched by halves; lines put out of order are walked from the top.
        const auto smaller = [](const std::string& line, const std::string& t) {
            return compareNoCase(line, t) < 0;
        };
        if (ordered_) {
            at = static_cast<int>(std::lower_bound(items_.begin(), items_.end(), text, smaller) -
                                  items_.begin());
        } else {
            at = 0;
            while (at < count && smaller(items_[static_cast<std::size_t>(at)], text)) {
                ++at;
            }
        }
    }
    // Tested before the insert, while the lines at at - 1 and at are still the neighbours of the
    // gap. Once false, the flag is not turned true again by inserts or SetList, only by Clear or
    // setItems.
    ordered_ = ordered_ && fitsAt(static_cast<std::size_t>(at), text, false);
    items_.insert(items_.begin() + at, std::move(text));
    // Lines from at on move down by one, and a selection among them goes along: an insert at 2
    // turns index 2 into 3.
    if (index_ >= at) {
        ++index_;
    }
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) {
        return;
    }
    items_.erase(items_.begin() + index);
    if (index_ == index) {
        index_ = -1;
    } else if (index_ > index) {
        --index_;
    }
    // A shorter list can leave the window too far down. With 4 rows, going from 10 lines to 9
    // lowers the limit from 6 to 5.
    top_ = std::clamp(top_, 0, std::max(0, ListCount() - rows()));
}

bool ListBox::fitsAt(std::size_t at, std::string_view text, bool replacing) const {
    if (at > 0 && compareNoCase(items_[at - 1], text) > 0) {
        return false;
    }
    // When replacing, the line at this place is about to go, so the one after it is the neighbour
    // to compare with.
    const std::size_t after = replacing ? at + 1 : at;
    return after >= items_.size() || compareNoCase(text, items_[after]) <= 0;
}

void ListBox::Clear() {
    ordered_ = true;
    items_.clear();
    index_ = -1;
    top_ = 0;
}

std::string ListBox::List(int i) const {
    if (i < 0 || i >= ListCount()) {
        return {};
    }
    return items_[static_cast<std::size_t>(i)];
}

void ListBox::SetList(int i, std::string text) {
    if (i < 0) {
        return;
    }
    if (i >= ListCount()) {
        // Past the end the text is added instead, which on a sorted list means its sorted place.
        AddItem(std::move(text));
        return;
    }
    // The new text stays at i even when it breaks the order; later sorted inserts then walk from
    // the top.
    ordered_ = ordered_ && fitsAt(static_cast<std::size_t>(i), text, true);
    items_[static_cast<std::size_t>(i)] = std::move(text);
}

void ListBox::SetListIndex(int i) {
    if (i < -1 || i >= ListCount()) {
        return;
    }
    index_ = i;
    if (i < 0) {
        return;
    }
    keepSelectionVisible();
    // Raised last, so the handler finds the index and scroll position already set. Selecting the
    // line that is already selected raises it again.
    raiseClick();
}

void ListBox::SetTopIndex(int i) {
    top_ = std::clamp(i, 0, std::max(0, ListCount() - 1));
}

void ListBox::setItems(std::vector<std::string> items, int selected) {
    items_ = std::move(items);
    // The lines keep the order they came in; this only records whether a sorted insert may search
    // by halves.
    ordered_ = std::is_sorted(items_.begin(), items_.end(),
                              [](const auto& a, const auto& b) { return compareNoCase(a, b) < 0; });
    index_ = (selected >= 0 && selected < ListCount()) ? selected : -1;
    top_ = 0;
    keepSelectionVisible();
}

void ListBox::selectSilently(int i) {
    index_ = (i >= 0 && i < ListCount()) ? i : -1;
    keepSelectionVisible();
}

int ListBox::rows() const {
    return std::max(1, Height());
}

void ListBox::keepSelectionVisible() {
    int r = rows();
    if (index_ >= 0) {
        if (index_ < top_) {
            top_ = index_;
        }
        if (index_ >= top_ + r) {
            // The smallest scroll that shows the line, on the last row: 5 rows and index 7 give 7
            // - 5 + 1 = 3.
            top_ = index_ - r + 1;
        }
    }
    // Runs without a selection too, so that a list which now fits goes back to its first line.
    top_ = std::clamp(top_, 0, std::max(0, ListCount() - r));
}

void ListBox::selectByUser(int i) {
    SetListIndex(i);
}

void ListBox::draw(Painter& p, bool focused) const {
    int fg = ForeColor(), bg = BackColor();
    int r = rows();
    bool bar = ListCount() > r;
    int textWidth = bar ? Width() - 1 : Width();
    p.fill({0, 0, Height(), Width()}, ' ', fg, bg);
    for (int i = 0; i < r; ++i) {
        int line = top_ + i;
        if (line >= ListCount()) {
            break;
        }
        int lfg = fg, lbg = bg;
        if (line == index_) {
            lfg = focused ? 15 : fg;
            lbg = focused ? 0 : 7;
        }
        p.field(i, 0, textWidth, shown(line), lfg, lbg);
    }
    if (focused && index_ < 0) {
        // No selection: the focus shows as a marked first line.
        p.field(0, 0, textWidth, ListCount() > 0 ? shown(top_) : std::string(), 15, 8);
    }
    if (bar) {
        int x = Width() - 1;
        p.put(0, x, 30, fg, 7);
        p.put(r - 1, x, 31, fg, 7);
        for (int i = 1; i < r - 1; ++i) {
            p.put(i, x, 176, fg, 7);
        }
        if (r > 2) {
            int span = r - 2;
            int maxTop = std::max(1, ListCount() - r);
            // Maps the scroll position to the cells between the arrows. 20 lines in 6 rows: span
            // 4, maxTop 14, and top_ 7 gives 1 + 7 * 3 / 14 = 2.
            int thumb = 1 + (top_ * (span - 1)) / maxTop;
            p.put(thumb, x, 219, fg, 7);
        }
    }
}

bool ListBox::key(int k) {
    int count = ListCount();
    // An empty list takes no key; this also keeps count from being 0 in the remainder below.
    if (count == 0) {
        return false;
    }
    int r = rows();
    int cur = index_;
    int next = cur;
    switch (k) {
        case dos::key::Up:
            next = cur < 0 ? 0 : std::max(0, cur - 1);
            break;
        case dos::key::Down:
            next = cur < 0 ? 0 : std::min(count - 1, cur + 1);
            break;
        case dos::key::PgUp:
            next = cur < 0 ? 0 : std::max(0, cur - r);
            break;
        case dos::key::PgDn:
            next = cur < 0 ? std::min(count - 1, r - 1) : std::min(count - 1, cur + r);
            break;
        case dos::key::Home:
            next = 0;
            break;
        case dos::key::End:
            next = count - 1;
            break;
        default:
            if (k > 32 && k < 256) {
                // The next line starting with the typed letter.
                int want = static_cast<unsigned char>(dos::basic::upper(static_cast<char>(k)));
                for (int step = 1; step <= count; ++step) {
                    // Starts after the selection and wraps round. With 5 lines and index 3 the
                    // order is 4, 0, 1, 2, 3, so repeated typing steps through the matches; with
                    // no selection it starts at 0.
                    int i = (std::max(cur, -1) + step) % count;
                    std::string text = List(i);
                    auto pos = text.find_first_not_of(' ');
                    if (pos != std::string::npos &&
                        static_cast<unsigned char>(dos::basic::upper(text[pos])) == want) {
                        selectByUser(i);
                        return true;
                    }
                }
                return false;
            }
            return false;
    }
    // At either end the key still counts as used, but nothing is selected and no Click is raised.
    if (next != cur) {
        selectByUser(next);
    }
    return true;
}

void ListBox::click(int row, int col) {
    int r = rows();
    if (ListCount() > r && col == Width() - 1) {
        // The scroll indicator: arrows scroll by a line, the track by a page.
        int maxTop = std::max(0, ListCount() - r);
        if (row == 0) {
            top_ = std::max(0, top_ - 1);
        } else if (row == r - 1) {
            top_ = std::min(maxTop, top_ + 1);
        } else {
            // The upper half goes back a page, the lower half forward. Only the window moves; the
            // selection stays, even if it leaves the view.
            top_ = row < r / 2 ? std::max(0, top_ - r) : std::min(maxTop, top_ + r);
        }
        return;
    }
    int line = top_ + row;
    if (line >= 0 && line < ListCount()) {
        selectByUser(line);
    }
}

void ListBox::doubleClick(int row, int col) {
    int line = top_ + row;
    if (ListCount() > rows() && col == Width() - 1) {
        click(row, col);  // on the scroll indicator: scrolls again
        return;
    }
    if (line >= 0 && line < ListCount()) {
        // Raises the event without touching the selection.
        raiseDblClick();
    }
}

}  // namespace tk
