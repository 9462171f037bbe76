/*
 * Keeps the state that the kinds of control share and passes clicks to the handlers set on them. A
 * control registers with its form when built and unregisters when destroyed, so the form must
 * outlive it. The form holds the focus: this code asks it to move the focus or compares against
 * its ActiveControl().
 */
#include "toolkit/control.h"

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace tk {

Control::Control(Form& form, std::string name, Design design)
    : form_(form),
      name_(std::move(name)),
      rect_{design.top, design.left, design.height, design.width},
      enabled_(design.enabled),
      visible_(design.visible),
      tabStop_(design.tabStop),
      tabIndex_(design.tabIndex),
      fg_(design.foreColor),
      bg_(design.backColor) {
    // Only the base part exists yet, so virtual calls made during registration would not reach the
    // derived kind.
    order_ = form_.nextOrder();
    form_.registerControl(*this);
}

Control::~Control() {
    form_.unregisterControl(*this);
}

void Control::SetTop(int v) {
    rect_.top = v;
}
void Control::SetLeft(int v) {
    rect_.left = v;
}
void Control::SetHeight(int v) {
    rect_.height = v;
}
void Control::SetWidth(int v) {
    rect_.width = v;
}
void Control::Move(int top, int left, int height, int width) {
    rect_ = {top, left, height, width};
}

void Control::SetEnabled(bool on) {
    // Cleared before the focus moves, so canFocus() already refuses this control.
    enabled_ = on;
    if (!on && HasFocus()) {
        form_.focusNext(false);
    }
}

void Control::SetVisible(bool on) {
    visible_ = on;
    if (!on && HasFocus()) {
        form_.focusNext(false);
    }
}

int Control::ForeColor() const {
    // Negative means unset, since 0 is a real colour.
    return fg_ >= 0 ? fg_ : defaultForeColor();
}
int Control::BackColor() const {
    return bg_ >= 0 ? bg_ : defaultBackColor();
}
int Control::defaultForeColor() const {
    return form_.ForeColor();
}
int Control::defaultBackColor() const {
    return form_.BackColor();
}

void Control::SetTabIndex(int i) {
    tabIndex_ = i;
}

void Control::SetFocus() {
    form_.focusControl(this);
    if (form_.Visible()) {
        form_.SetFocus();
    }
}

bool Control::HasFocus() const {
    return form_.ActiveControl() == this;
}

bool Control::canFocus() const {
    return focusable() && enabled_ && visible_;
}

bool Control::key(int) {
    return false;
}

void Control::click(int, int) {
    raiseClick();
}

void Control::doubleClick(int, int) {
    raiseDblClick();
}

Design Control::snapshot() const {
    Design d;
    d.top = rect_.top;
    d.left = rect_.left;
    d.height = rect_.height;
    d.width = rect_.width;
    d.caption = designCaption();
    d.tabIndex = tabIndex_;
    d.visible = visible_;
    d.enabled = enabled_;
    d.tabStop = tabStop_;
    // Copied raw, so -1 stays -1 and the copy still takes its kind's default.
    d.foreColor = fg_;
    d.backColor = bg_;
    return d;
}

void Control::raiseClick() const {
    if (Click) {
        // Counts as a running handler, so a form passed to destroyLater() during Click is not
        // destroyed before Click returns.
        HandlerScope scope;
        Click();
    }
}

void Control::raiseDblClick() const {
    if (DblClick) {
        HandlerScope scope;
        DblClick();
    }
}

}  // namespace tk
