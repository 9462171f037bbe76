#include "toolkit/application.h"

#include <algorithm>

#include "toolkit/commandbutton.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/form_registry.h"
#include "toolkit/frame.h"
#include "toolkit/menubar.h"
#include "toolkit/msgbox.h"
#include "toolkit/render.h"
#include "toolkit/scheme.h"

namespace tk {

namespace detail {
void resetDialogs();
}

namespace {

struct App {
    std::vector<Form*> z;  // shown forms, back to front
    bool ending = false;
    int status = 0;
    int handlerDepth = 0;
    std::vector<std::unique_ptr<Form>> graveyard;
    // The control the last click went to: the second click of a double-click counts only there.
    const Control* lastClicked = nullptr;
    std::shared_ptr<bool> lastClickedAlive;
    std::function<void()> beforeEvent;
};

App& app() {
    static App a;
    return a;
}

void flushGraveyard() {
    App& a = app();
    while (a.handlerDepth == 0 && !a.graveyard.empty()) {
        auto dead = std::move(a.graveyard);
        a.graveyard.clear();
        dead.clear();
    }
}

int topModal() {
    const auto& z = app().z;
    for (int i = static_cast<int>(z.size()) - 1; i >= 0; --i) {
        if (z[static_cast<std::size_t>(i)]->isModal()) {
            return i;
        }
    }
    return -1;
}

Control* hitControl(Form& f, int row, int col) {
    Rect client = f.clientRect();
    if (!client.contains(row, col)) {
        return nullptr;
    }
    int r = row - client.top, c = col - client.left;
    // The focused control first (a dropped list lies over others); then a control that takes
    // the focus, then a label or picture, then a frame, the later ones over the earlier.
    if (Control* a = f.ActiveControl(); a && a->Visible() && a->extent().contains(r, c)) {
        return a;
    }
    Control* best = nullptr;
    int bestRank = 0;
    const auto& controls = f.controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        Control* ctl = *it;
        if (!ctl->Visible() || !ctl->extent().contains(r, c)) {
            continue;
        }
        int rank = ctl->focusable() ? 3 : (ctl->holdsControls() ? 1 : 2);
        if (rank > bestRank) {
            best = ctl;
            bestRank = rank;
        }
    }
    return best;
}

void mouse(const dos::Event& e) {
    App& a = app();
    const Control* prevClicked = a.lastClicked;
    const std::shared_ptr<bool> prevAlive = std::move(a.lastClickedAlive);
    a.lastClicked = nullptr;
    a.lastClickedAlive.reset();
    int row = e.row - 1, col = e.col - 1;
    int modal = topModal();
    Form* target = nullptr;
    int targetZ = -1;
    for (int i = static_cast<int>(a.z.size()) - 1; i >= 0; --i) {
        if (a.z[static_cast<std::size_t>(i)]->screenRect().contains(row, col)) {
            target = a.z[static_cast<std::size_t>(i)];
            targetZ = i;
            break;
        }
    }
    if (!target) {
        return;
    }
    if (targetZ < modal) {
        beep();
        return;
    }
    auto alive = target->aliveToken();
    if (a.z.back() != target) {
        bringToFront(*target);
    }
    Rect r = target->screenRect();
    if (target->hasMenuBar() && row == r.top + 1) {
        const auto places = menubar::titles(*target);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const auto& place = places[i];
            if (col >= place.col && col < place.col + place.width) {
                menubar::open(*target, static_cast<int>(i), false);
                menubar::dispatch(e);
                return;
            }
        }
        return;
    }
    Control* c = hitControl(*target, row, col);
    const bool secondClick = e.type == dos::Event::Type::DoubleClick;
    const bool sameControl = prevClicked == c && prevAlive && *prevAlive;
    if (!c || !c->Enabled()) {
        return;
    }
    // A double-click whose first click closed a window or went elsewhere is not given to
    // what now lies under the mouse.
    if (secondClick && !sameControl) {
        return;
    }
    Rect client = target->clientRect();
    int r0 = row - client.top - c->Top(), c0 = col - client.left - c->Left();
    if (!secondClick) {
        if (c->canFocus()) {
            target->focusControl(c);
        }
        if (!*alive) {
            return;
        }
        a.lastClicked = c;
        a.lastClickedAlive = alive;
        c->click(r0, c0);
    } else {
        c->doubleClick(r0, c0);
    }
}

Control* buttonWith(Form& f, bool wantDefault) {
    for (Control* c : f.controls()) {
        if (c->Visible() && c->Enabled() && (wantDefault ? c->answersEnter() : c->answersEsc())) {
            return c;
        }
    }
    return nullptr;
}

// The menu bar that F10 and Alt+letter reach from the front form: its own, else that of the
// nearest form behind it (a modeless window beside the main form leaves the main menu bar
// reachable), never one behind a modal form.
Form* menuBarForm() {
    const auto& z = app().z;
    int lowest = std::max(topModal(), 0);
    for (int i = static_cast<int>(z.size()) - 1; i >= lowest; --i) {
        Form* f = z[static_cast<std::size_t>(i)];
        if (f->hasMenuBar()) {
            return f;
        }
    }
    return nullptr;
}

// F6 brings the window at the back to the front, Shift+F6 sends the front one to the back:
// repeated, either steps through every shown window in turn. Each keeps the control it had
// the focus on. While a modal form or a message box is open the windows stay as they are.
void switchWindow(bool backwards) {
    auto& z = app().z;
    if (z.size() < 2 || topModal() >= 0) {
        return;
    }
    if (backwards) {
        std::rotate(z.begin(), z.end() - 1, z.end());
    } else {
        std::rotate(z.begin(), z.begin() + 1, z.end());
    }
    z.back()->ensureFocus();
}

void keyEvent(int k) {
    Form* f = activeForm();
    if (!f) {
        return;
    }
    auto alive = f->aliveToken();
    if (k == dos::key::F10) {
        if (Form* bar = menuBarForm()) {
            menubar::open(*bar, 0, false);
        }
        return;
    }
    if (k == dos::key::F6 || k == dos::key::ShiftF6) {
        switchWindow(k == dos::key::ShiftF6);
        return;
    }
    if (dos::key::isAlt(k)) {
        char letter = dos::key::altLetter(k);
        if (f->hasMenuBar() && menubar::openByAccess(*f, letter)) {
            return;
        }
        for (Control* c : f->tabOrder()) {
            if (c->Visible() && c->Enabled() && c->accessKey() == letter) {
                c->accessKeyPressed();
                return;
            }
        }
        // A letter on none of the front window's own titles and controls goes on to the menu
        // bars behind it, nearest first, never past a modal form.
        const auto& z = app().z;
        for (int i = static_cast<int>(z.size()) - 1; i >= std::max(topModal(), 0); --i) {
            Form* behind = z[static_cast<std::size_t>(i)];
            if (behind != f && behind->hasMenuBar() && menubar::openByAccess(*behind, letter)) {
                return;
            }
        }
        return;
    }
    if (f->KeyPreview && f->KeyPress && k < 256) {
        HandlerScope scope;
        f->KeyPress(k);
        if (k == 0 || !*alive) {
            return;
        }
    }
    f->ensureFocus();
    Control* c = f->ActiveControl();
    if (c && c->KeyPress && k < 256) {
        HandlerScope scope;
        c->KeyPress(k);
        // Swallowed, or the handler moved on (another control, another form): done.
        if (k == 0 || !*alive || f->ActiveControl() != c || activeForm() != f) {
            return;
        }
    }
    if (c && c->key(k)) {
        return;
    }
    if (!*alive) {
        return;
    }
    switch (k) {
        case dos::key::Tab:
            f->focusNext(false);
            break;
        case dos::key::ShiftTab:
            f->focusNext(true);
            break;
        case dos::key::Enter:
            if (Control* b = buttonWith(*f, true)) {
                b->pressFromForm();
            }
            break;
        case dos::key::Esc:
            if (Control* b = buttonWith(*f, false)) {
                b->pressFromForm();
            }
            break;
        default:
            break;
    }
}

}  // namespace

HandlerScope::HandlerScope() {
    ++app().handlerDepth;
}
HandlerScope::~HandlerScope() {
    --app().handlerDepth;
}

void destroyLater(std::unique_ptr<Form> f) {
    removeFromScreen(*f);
    app().graveyard.push_back(std::move(f));
    flushGraveyard();
}

int run() {
    runUntil([] { return loadedForms().empty() && app().z.empty(); });
    return app().status;
}

void end(int status) {
    app().ending = true;
    app().status = status;
}

bool ending() {
    return app().ending;
}

void runUntil(const std::function<bool()>& done) {
    for (;;) {
        flushGraveyard();
        if (app().ending || done()) {
            return;
        }
        render();
        std::optional<dos::Event> e = dos::console().waitEvent(std::nullopt);
        if (e) {
            if (app().beforeEvent) {
                app().beforeEvent();
            }
            dispatch(*e);
        }
    }
}

void setBeforeEvent(std::function<void()> f) {
    app().beforeEvent = std::move(f);
}

void render() {
    dos::Console& con = dos::console();
    const Scheme& sc = screen();
    con.showCursor(false);
    con.fill(1, 1, dos::Console::kRows, dos::Console::kCols,
             dos::Cell{sc.desktopFillChar, static_cast<std::uint8_t>(sc.desktopForeColor & 15),
                       static_cast<std::uint8_t>(sc.desktopBackColor & 15), false});
    Form* active = activeForm();
    for (Form* f : app().z) {
        drawForm(*f, con, f == active && !menubar::isOpen());
    }
    menubar::draw(con);
}

void refreshScreen() {
    render();
    dos::console().present();
}

std::vector<Form*> zOrder() {
    return app().z;
}

Form* activeForm() {
    const auto& z = app().z;
    return z.empty() ? nullptr : z.back();
}

void beep() {
    dos::console().beep();
}

void tone(int hz, int ms) {
    dos::console().tone(hz, ms);
}

void bringToFront(Form& f) {
    App& a = app();
    auto it = std::find(a.z.begin(), a.z.end(), &f);
    int modal = topModal();
    if (it != a.z.end()) {
        // A form below a modal one stays where it is.
        if (modal >= 0 && it - a.z.begin() < modal && !f.isModal()) {
            return;
        }
        a.z.erase(it);
    }
    a.z.push_back(&f);
}

void removeFromScreen(Form& f) {
    std::erase(app().z, &f);
    menubar::forget(f);
}

void dispatch(const dos::Event& e) {
    HandlerScope scope;
    if (menubar::isOpen() &&
        (e.type == dos::Event::Type::Key || e.type == dos::Event::Type::Click ||
         e.type == dos::Event::Type::DoubleClick)) {
        menubar::dispatch(e);
        return;
    }
    switch (e.type) {
        case dos::Event::Type::Key:
            keyEvent(e.key);
            break;
        case dos::Event::Type::Click:
        case dos::Event::Type::DoubleClick:
            mouse(e);
            break;
        default:
            break;
    }
}

void reset() {
    menubar::close();
    detail::forgetForms();
    App& a = app();
    a.graveyard.clear();
    a.z.clear();
    a.ending = false;
    a.status = 0;
    a.handlerDepth = 0;
    a.lastClicked = nullptr;
    a.lastClickedAlive.reset();
    a.beforeEvent = nullptr;
    resetScheme();
    detail::resetDialogs();
}

}  // namespace tk
