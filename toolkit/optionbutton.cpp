/*
 * Draws option buttons and keeps at most one of a group on when one is chosen. Space, the arrows,
 * a click and the access key all end in SetValue(true), which clears the rest of the group before
 * it raises Click. Groups are not stored: groupOf works them out from the rectangles at each call,
 * so moving a button or a frame can change its group.
 */
#include "toolkit/optionbutton.h"

#include <algorithm>

#include "toolkit/form.h"
#include "toolkit/frame.h"

namespace tk {

namespace {

bool inside(const Rect& outer, const Rect& inner) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom() <= outer.bottom() &&
           inner.right() <= outer.right();
}

// The smallest frame holding the control, or nullptr (the form itself).
const Frame* groupOf(const Control& c) {
    // Of nested frames the smaller area wins: a 10 by 30 frame (300) beats the 20 by 60 one (1200)
    // around it.
    const Frame* best = nullptr;
    for (const Control* other : c.Parent().controls()) {
        const auto* f = dynamic_cast<const Frame*>(other);
        if (!f || !inside(f->rect(), c.rect())) {
            continue;
        }
        if (!best || f->Width() * f->Height() < best->Width() * best->Height()) {
            best = f;
        }
    }
    return best;
}

}  // namespace

OptionButton::OptionButton(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design), caption_(std::move(design.caption)) {}

bool OptionButton::sameGroup(const OptionButton& other) const {
    // The parents are compared too, because buttons outside frames give nullptr on every form and
    // would otherwise match across forms.
    return &Parent() == &other.Parent() && groupOf(*this) == groupOf(other);
}

void OptionButton::SetValue(bool on) {
    if (!on) {
        value_ = false;
        return;
    }
    for (Control* c : Parent().controls()) {
        auto* o = dynamic_cast<OptionButton*>(c);
        if (o && o != this && sameGroup(*o)) {
            o->value_ = false;
        }
    }
    // The others were cleared through value_, so they raise no Click; nor does a button that was
    // already on.
    bool changed = !value_;
    value_ = true;
    if (changed) {
        raiseClick();
    }
}

void OptionButton::draw(Painter& p, bool focused) const {
    int fg = ForeColor(), bg = BackColor();
    p.fill({0, 0, Height(), Width()}, ' ', fg, bg);
    int textFg = Enabled() ? fg : 8;
    p.text(0, 0, "( )", textFg, bg);
    if (value_) {
        p.put(0, 1, 7, textFg, bg);
    }
    int cfg = textFg, cbg = bg;
    if (focused) {
        std::swap(cfg, cbg);
    }
    int n = static_cast<int>(captionLength(caption_));
    if (focused) {
        // The bar has one blank on each side of the caption: "&Yes" has length 3, so it covers
        // columns 3 to 7 and the letters 4 to 6.
        p.fill({0, 3, 1, n + 2}, ' ', cfg, cbg);
    }
    p.caption(0, 4, caption_, cfg, cbg, Enabled() ? (focused ? 14 : 4) : cfg);
}

bool OptionButton::key(int k) {
    if (k == ' ') {
        SetValue(true);
        return true;
    }
    bool back = k == dos::key::Up || k == dos::key::Left;
    bool fwd = k == dos::key::Down || k == dos::key::Right;
    if (!back && !fwd) {
        return false;
    }
    std::vector<OptionButton*> group;
    for (Control* c : Parent().tabOrder()) {
        auto* o = dynamic_cast<OptionButton*>(c);
        if (o && (o == this || (sameGroup(*o) && o->canFocus()))) {
            group.push_back(o);
        }
    }
    auto it = std::find(group.begin(), group.end(), this);
    if (group.size() < 2 || it == group.end()) {
        return true;
    }
    auto i = static_cast<std::size_t>(it - group.begin());
    std::size_t n = group.size();
    // Wraps at both ends. Adding n before taking 1 off keeps the unsigned index from going below
    // zero: with n = 3 and i = 0, back gives 2.
    OptionButton* next = group[back ? (i + n - 1) % n : (i + 1) % n];
    // Focus moves first, so a Click handler run by SetValue finds it on the new button.
    next->SetFocus();
    next->SetValue(true);
    return true;
}

void OptionButton::click(int, int) {
    SetValue(true);
}

char OptionButton::accessKey() const {
    return accessKeyOf(caption_);
}

void OptionButton::accessKeyPressed() {
    if (!Enabled()) {
        return;
    }
    if (canFocus()) {
        SetFocus();
    }
    SetValue(true);
}

}  // namespace tk
