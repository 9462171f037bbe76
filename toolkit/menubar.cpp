/*
 * Runs the one open menu, whose form, title and highlighted item sit in a single static state.
 * open fills that state, dispatch turns keys and clicks into changes of it, and draw paints from
 * it. Choosing a title either drops its list or, when it has no items, runs its Click at once;
 * choosing an item closes the menu and runs the item's Click. Positions are worked out afresh from
 * the form on each call, so drawing and hit testing use the same layout.
 */
#include "toolkit/menubar.h"
#include "dos/basic.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/painter.h"
#include "toolkit/scheme.h"

namespace tk::menubar {

namespace {

struct State {
    Form* form = nullptr;
    // The form's token, held here so that it can be read even after the form has gone.
    std::shared_ptr<bool> alive;
    // An index among the visible titles, not among all menus of the form.
    int title = 0;
    bool dropped = false;
    int item = -1;  // index in the title's shown items
};

State& state() {
    static State s;
    return s;
}

bool valid() {
    State& s = state();
    // The order matters: the token is read before the form pointer is followed, since the form may
    // no longer exist.
    return s.form && s.alive && *s.alive && s.form->Visible();
}

Menu* titleAt(int i) {
    // Needs an open menu, because the form pointer is followed without a test.
    auto places = titles(*state().form);
    if (i < 0 || i >= static_cast<int>(places.size())) {
        return nullptr;
    }
    return places[static_cast<std::size_t>(i)].menu;
}

bool selectable(const Menu* m) {
    return !m->isSeparator() && m->Enabled();
}

char itemKey(const Menu& m) {
    char k = m.accessKey();
    if (k) {
        return k;
    }
    // Without an access letter, the first character that is not a blank serves as the key.
    std::string plain = stripAccess(m.Caption());
    for (char ch : plain) {
        if (ch != ' ') {
            return dos::basic::upper(ch);
        }
    }
    return 0;
}

// The first selectable item from i going by step, or -1.
int nextItem(const std::vector<Menu*>& items, int from, int step) {
    int n = static_cast<int>(items.size());
    if (n == 0) {
        return -1;
    }
    int i = from;
    for (int tries = 0; tries < n; ++tries) {
        // Steps before testing, so from is a place to leave: -1 going forward begins at 0, and 0
        // going back begins at n - 1. Adding n covers the negative remainder: with 5 items, (0 -
        // 1) % 5 is -1, and the result is 4. A valid from is tried last, so a lone selectable item
        // finds itself.
        i = ((i + step) % n + n) % n;
        if (selectable(items[static_cast<std::size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

void drop(int title) {
    State& s = state();
    s.title = title;
    // Cleared first, so a title without items leaves the bar highlighted with no list below it.
    s.dropped = false;
    s.item = -1;
    Menu* t = titleAt(title);
    if (!t) {
        return;
    }
    if (t->hasItems()) {
        s.dropped = true;
        s.item = nextItem(t->shownItems(), -1, 1);
        auto alive = s.alive;
        // Raised after the state is set. The drawing code collects the items again, so check marks
        // or captions changed by the handler show up.
        t->raiseClick();
    }
}

// Closes the menu and runs the chosen entry's Click.
void choose(Menu* m) {
    if (!m || !m->Enabled() || m->isSeparator()) {
        return;
    }
    // Closing comes before the Click, so a menu opened by the handler is not wiped afterwards. The
    // entry is held by its own pointer and does not depend on the state being reset.
    close();
    m->raiseClick();
}

void chooseTitle(int title) {
    Menu* t = titleAt(title);
    if (!t || !t->Enabled()) {
        return;
    }
    if (t->hasItems()) {
        drop(title);
    } else {
        choose(t);
    }
}

struct DropPlace {
    int top, left, height, width;
};

DropPlace dropPlace(const Form& f, int title) {
    auto places = titles(f);
    // at() throws when the title index is out of range, so callers need a title that is still
    // visible.
    const TitlePlace& p = places.at(static_cast<std::size_t>(title));
    auto items = p.menu->shownItems();
    int width = 0;
    for (Menu* m : items) {
        width = std::max(width, static_cast<int>(captionLength(m->Caption())));
    }
    width += 4;  // border and a blank each side (the check mark sits in the left blank)
    // One row for each item plus the top and bottom border; item i therefore stands on row top + 1
    // + i.
    int height = static_cast<int>(items.size()) + 2;
    int top = f.screenRect().top + 2;
    // Moves the box left when it would pass the right edge. On 80 columns, a title at column 70
    // with a box 20 wide gives 60. A box wider than the screen starts at 0.
    int left = std::min(p.col, dos::Console::kCols - width);
    return {top, std::max(0, left), height, width};
}

}  // namespace

std::vector<TitlePlace> titles(const Form& f) {
    std::vector<TitlePlace> out;
    Rect r = f.screenRect();
    int col = r.left + 2;
    for (Menu* m : f.menus()) {
        if (!m->Visible()) {
            continue;
        }
        // One blank on each side of the caption. Titles follow without a gap: on a form at column
        // 0, two captions of 4 cells start at 2 and 8, each 6 wide.
        int width = static_cast<int>(captionLength(m->Caption())) + 2;
        out.push_back({m, col, width});
        col += width;
    }
    return out;
}

bool isOpen() {
    // A menu whose form has gone or been hidden is dropped here, so after a true result the form
    // pointer may be used.
    if (state().form && !valid()) {
        state() = State{};
    }
    return state().form != nullptr;
}

void open(Form& f, int title, bool dropped) {
    // With no visible title nothing is opened, and a menu already open stays as it is.
    if (titles(f).empty()) {
        return;
    }
    State& s = state();
    s = State{};
    s.form = &f;
    s.alive = f.aliveToken();
    s.title = title;
    if (dropped) {
        drop(title);
    }
}

bool openByAccess(Form& f, char letter) {
    auto places = titles(f);
    for (std::size_t i = 0; i < places.size(); ++i) {
        Menu* m = places[i].menu;
        // Access keys are upper case, so the letter has to be passed in upper case too.
        if (m->accessKey() == letter && m->Enabled()) {
            // Has to come first, because chooseTitle looks the title up through the state. A title
            // without items closes the menu again before its Click runs.
            open(f, static_cast<int>(i), false);
            chooseTitle(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void close() {
    state() = State{};
}

void forget(const Form& f) {
    if (state().form == &f) {
        close();
    }
}

void dispatch(const dos::Event& e) {
    if (!isOpen()) {
        return;
    }
    State& s = state();
    Form& f = *s.form;
    auto places = titles(f);
    int n = static_cast<int>(places.size());
    if (n == 0) {
        close();
        return;
    }
    Menu* t = titleAt(s.title);
    std::vector<Menu*> items = t ? t->shownItems() : std::vector<Menu*>{};

    if (e.type == dos::Event::Type::Click || e.type == dos::Event::Type::DoubleClick) {
        // Events count rows and columns from 1, the layout from 0.
        int row = e.row - 1, col = e.col - 1;
        if (row == f.screenRect().top + 1) {
            for (int i = 0; i < n; ++i) {
                const TitlePlace& p = places[static_cast<std::size_t>(i)];
                if (col >= p.col && col < p.col + p.width) {
                    // A click on the title whose list is already down folds the menu away.
                    if (s.dropped && s.title == i) {
                        close();
                    } else {
                        chooseTitle(i);
                    }
                    return;
                }
            }
        }
        if (s.dropped) {
            DropPlace d = dropPlace(f, s.title);
            // The reverse of the drawn layout: the first row inside the border is item 0. The
            // column test leaves out both side borders, so a click there closes the menu.
            int i = row - d.top - 1;
            if (col > d.left && col < d.left + d.width - 1 && i >= 0 &&
                i < static_cast<int>(items.size())) {
                // A separator or disabled item is refused by choose, and the menu stays open.
                choose(items[static_cast<std::size_t>(i)]);
                return;
            }
        }
        close();
        return;
    }
    if (e.type != dos::Event::Type::Key) {
        return;
    }
    int k = e.key;
    if (k == dos::key::Esc || k == dos::key::F10) {
        close();
        return;
    }
    if (dos::key::isAlt(k)) {
        // Replaces the open menu with the title that has this letter; with no such title the menu
        // closes.
        if (!openByAccess(f, dos::key::altLetter(k))) {
            close();
        }
        return;
    }
    if (k == dos::key::Left || k == dos::key::Right) {
        // Wraps at both ends: with 3 titles, Left from 0 gives (-1 % 3 + 3) % 3 = 2.
        int next = ((s.title + (k == dos::key::Left ? -1 : 1)) % n + n) % n;
        if (s.dropped) {
            // Carries the open list along to the next title. Once a title without items is
            // reached, further moves only shift the highlight.
            drop(next);
        } else {
            s.title = next;
        }
        return;
    }
    if (!s.dropped) {
        if (k == dos::key::Enter || k == dos::key::Down || k == ' ') {
            chooseTitle(s.title);
            return;
        }
        if (k > 0 && k < 256) {
            char letter = dos::basic::upper(static_cast<char>(k));
            for (int i = 0; i < n; ++i) {
                if (places[static_cast<std::size_t>(i)].menu->accessKey() == letter) {
                    chooseTitle(i);
                    return;
                }
            }
        }
        return;
    }
    if (k == dos::key::Down || k == dos::key::Up) {
        // With nothing highlighted, Down begins at the first item and Up, starting from 0, wraps
        // to the last.
        int from = s.item < 0 ? (k == dos::key::Down ? -1 : 0) : s.item;
        int next = nextItem(items, from, k == dos::key::Down ? 1 : -1);
        // -1 means that no item can be selected, and the highlight is left alone.
        if (next >= 0) {
            s.item = next;
        }
        return;
    }
    if (k == dos::key::Home) {
        s.item = nextItem(items, -1, 1);
        return;
    }
    if (k == dos::key::End) {
        s.item = nextItem(items, 0, -1);
        return;
    }
    if (k == dos::key::Enter) {
        if (s.item >= 0 && s.item < static_cast<int>(items.size())) {
            choose(items[static_cast<std::size_t>(s.item)]);
        }
        return;
    }
    if (k > 0 && k < 256) {
        char letter = dos::basic::upper(static_cast<char>(k));
        for (Menu* m : items) {
            // The first match in list order wins when several items share a letter; disabled items
            // are passed over.
            if (selectable(m) && itemKey(*m) == letter) {
                choose(m);
                return;
            }
        }
    }
}

void draw(dos::Console& console) {
    if (!isOpen()) {
        return;
    }
    State& s = state();
    const Form& f = *s.form;
    const Scheme& sc = screen();
    auto places = titles(f);
    // Origin 0, 0 and a clip of the whole screen let the list reach beyond its form, in screen
    // coordinates.
    Painter p(console, 0, 0, {0, 0, dos::Console::kRows, dos::Console::kCols});
    int barRow = f.screenRect().top + 1;
    if (s.title >= 0 && s.title < static_cast<int>(places.size())) {
        const TitlePlace& tp = places[static_cast<std::size_t>(s.title)];
        p.fill({barRow, tp.col, 1, tp.width}, ' ', sc.menuSelectedForeColor,
               sc.menuSelectedBackColor);
        p.caption(barRow, tp.col + 1, tp.menu->Caption(), sc.menuSelectedForeColor,
                  sc.menuSelectedBackColor, sc.menuSelectedForeColor);
    }
    if (!s.dropped) {
        return;
    }
    Menu* t = titleAt(s.title);
    if (!t) {
        return;
    }
    auto items = t->shownItems();
    DropPlace d = dropPlace(f, s.title);
    p.fill({d.top, d.left, d.height, d.width}, ' ', sc.menuForeColor, sc.menuBackColor);
    p.box({d.top, d.left, d.height, d.width}, sc.menuForeColor, sc.menuBackColor);
    for (std::size_t i = 0; i < items.size(); ++i) {
        int row = d.top + 1 + static_cast<int>(i);
        const Menu* m = items[i];
        if (m->isSeparator()) {
            // Starts and ends on the border columns, so the line joins the box drawn before it.
            p.put(row, d.left, 195, sc.menuForeColor, sc.menuBackColor);
            for (int c = d.left + 1; c < d.left + d.width - 1; ++c) {
                p.put(row, c, 196, sc.menuForeColor, sc.menuBackColor);
            }
            p.put(row, d.left + d.width - 1, 180, sc.menuForeColor, sc.menuBackColor);
            continue;
        }
        bool selected = static_cast<int>(i) == s.item;
        int fg = !m->Enabled() ? sc.menuDisabledForeColor
                               : (selected ? sc.menuSelectedForeColor : sc.menuForeColor);
        int bg = selected ? sc.menuSelectedBackColor : sc.menuBackColor;
        // On a disabled item the access letter takes the colour of the rest of the caption and
        // does not stand out.
        int access =
            m->Enabled() ? (selected ? sc.menuSelectedForeColor : sc.menuAccessForeColor) : fg;
        // Has to precede the check mark and caption, which it would otherwise wipe out.
        p.fill({row, d.left + 1, 1, d.width - 2}, ' ', fg, bg);
        if (m->Checked()) {
            p.put(row, d.left + 1, 251, fg, bg);
        }
        p.caption(row, d.left + 2, m->Caption(), fg, bg, access);
    }
}

}  // namespace tk::menubar
