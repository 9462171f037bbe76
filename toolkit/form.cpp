/*
 * Holds a window's state, its place on the screen, its focus and its life from Show to Unload.
 * Controls and menus register themselves by pointer and are not owned here. Focus changes pass
 * through focusControl, which raises LostFocus and GotFocus; only unregistering the active control
 * clears it silently. The shared alive_ flag lets code that waits on a form learn that it has gone
 * without touching the form.
 */
#include "toolkit/form.h"

#include <algorithm>
#include <climits>

#include "toolkit/application.h"
#include "toolkit/control.h"
#include "toolkit/menu.h"
#include "toolkit/printer.h"

namespace tk {

Form::Form(std::string name, std::string caption, Rect rect)
    : name_(std::move(name)), caption_(std::move(caption)), rect_(rect) {}

Form::~Form() {
    *alive_ = false;
    removeFromScreen(*this);
}

Rect Form::screenRect() const {
    if (state_ == Maximized) {
        return {0, 0, dos::Console::kRows, dos::Console::kCols};
    }
    return rect_;
}

Rect Form::clientRect() const {
    Rect r = screenRect();
    int bar = hasMenuBar() ? 1 : 0;
    // A form at top 5, left 10, 10 high and 40 wide, with a menu bar, gives top 7, left 11, height
    // 7, width 38. Very small forms give 0, not a negative size.
    return {r.top + 1 + bar, r.left + 1, std::max(0, r.height - 2 - bar), std::max(0, r.width - 2)};
}

void Form::Show() {
    if (unloaded_) {
        return;
    }
    visible_ = true;
    bringToFront(*this);
    ensureFocus();
}

void Form::ShowModal() {
    if (unloaded_) {
        return;
    }
    // A copy of the token outlives the form, so the wait can test it after the form is destroyed.
    // It is tested before visible_, which is a member of the form.
    auto alive = alive_;
    bool wasModal = modal_;
    modal_ = true;
    Show();
    runUntil([this, alive] { return !*alive || !visible_; });
    if (*alive) {
        modal_ = wasModal;
    }
}

void Form::Hide() {
    visible_ = false;
    removeFromScreen(*this);
}

void Form::Unload() {
    if (unloaded_) {
        return;
    }
    // Set before the handler runs, so an Unload called from Form_Unload returns at once.
    unloaded_ = true;
    {
        HandlerScope scope;
        Form_Unload();
    }
    Hide();
    *alive_ = false;
    if (onUnload) {
        // The hook is moved to a local because it gives up the form that owns it; the running
        // function must not be destroyed along with the form.
        auto hook = std::move(onUnload);
        onUnload = nullptr;
        hook();
    }
}

void Form::SetFocus() {
    if (!visible_) {
        return;
    }
    bringToFront(*this);
    ensureFocus();
}

void Form::PrintForm() {
    printer().PrintForm(*this);
}

Control* Form::findControl(std::string_view name) const {
    std::string_view base = name;
    int index = -1;
    if (auto open = name.find('('); open != std::string_view::npos && name.back() == ')') {
        base = name.substr(0, open);
        // Label5(3) gives base Label5 and index 3; a plain name looks for index -1. Text in the
        // parentheses that does not start with a number makes std::stoi throw.
        index = std::stoi(std::string(name.substr(open + 1, name.size() - open - 2)));
    }
    for (Control* c : controls_) {
        if (c->Name() == base && c->Index() == index) {
            return c;
        }
    }
    return nullptr;
}

bool Form::hasMenuBar() const {
    return std::any_of(menus_.begin(), menus_.end(), [](Menu* m) { return m->Visible(); });
}

void Form::registerControl(Control& c) {
    controls_.push_back(&c);
}

void Form::unregisterControl(Control& c) {
    std::erase(controls_, &c);
    // Leaves no pointer to a control that is going away.
    if (active_ == &c) {
        active_ = nullptr;
    }
}

void Form::registerMenu(Menu& m) {
    menus_.push_back(&m);
}

void Form::unregisterMenu(Menu& m) {
    std::erase(menus_, &m);
}

std::vector<Control*> Form::tabOrder() const {
    std::vector<Control*> order = controls_;
    std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) {
        // A negative TabIndex sorts last: 2, -1, 0 become 0, 2, -1. Equal ones follow order().
        int ka = a->TabIndex() < 0 ? INT_MAX : a->TabIndex();
        int kb = b->TabIndex() < 0 ? INT_MAX : b->TabIndex();
        if (ka != kb) {
            return ka < kb;
        }
        return a->order() < b->order();
    });
    return order;
}

void Form::focusControl(Control* c) {
    if (c == active_) {
        return;
    }
    if (c && (&c->Parent() != this || !c->canFocus())) {
        return;
    }
    Control* old = active_;
    // Set before the events, so a LostFocus handler already sees the new control as active.
    active_ = c;
    if (old && old->LostFocus) {
        HandlerScope scope;
        old->LostFocus();
    }
    // The LostFocus handler may have moved the focus again; then c gets no GotFocus.
    if (active_ == c && c && c->GotFocus) {
        HandlerScope scope;
        c->GotFocus();
    }
}

void Form::focusNext(bool backwards) {
    std::vector<Control*> order = tabOrder();
    std::vector<Control*> stops;
    for (Control* c : order) {
        // The active control counts even without TabStop, so that there is a place to step from.
        if (c->canFocus() && (c->TabStop() || c == active_)) {
            stops.push_back(c);
        }
    }
    if (stops.empty()) {
        if (active_ && !active_->canFocus()) {
            focusControl(nullptr);
        }
        return;
    }
    auto it = std::find(stops.begin(), stops.end(), active_);
    Control* next = nullptr;
    if (it == stops.end()) {
        // The focused control left the order (hidden, disabled): go to its successor.
        next = nullptr;
        if (active_) {
            auto pos = std::find(order.begin(), order.end(), active_);
            // This search runs forward in both directions: if B of A, B, C was hidden, the focus
            // goes to C. Only when nothing follows does backwards matter.
            for (auto p = pos; p != order.end() && !next; ++p) {
                if (std::find(stops.begin(), stops.end(), *p) != stops.end()) {
                    next = *p;
                }
            }
        }
        if (!next) {
            next = backwards ? stops.back() : stops.front();
        }
    } else {
        auto i = static_cast<std::size_t>(it - stops.begin());
        std::size_t n = stops.size();
        // Adding n first keeps the unsigned value from going below 0: from 0 of 3 backwards, (0 +
        // 3 - 1) % 3 is 2.
        next = stops[backwards ? (i + n - 1) % n : (i + 1) % n];
    }
    focusControl(next);
}

void Form::ensureFocus() {
    if (active_ && active_->canFocus()) {
        return;
    }
    for (Control* c : tabOrder()) {
        if (c->canFocus() && c->TabStop()) {
            focusControl(c);
            return;
        }
    }
    // Without a tab stop, any control that can take the focus will do.
    for (Control* c : tabOrder()) {
        if (c->canFocus()) {
            focusControl(c);
            return;
        }
    }
}

}  // namespace tk
