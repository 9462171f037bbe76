/*
 * Draws a push button and turns the different ways of pressing it into one Click event. Enter,
 * space, the mouse, the access letter, the form's default or cancel key and SetValue(true) all end
 * in press(), which raises Click through the base class. Only the caption and the two key roles
 * are kept here.
 */
#include "toolkit/commandbutton.h"

#include <algorithm>

#include "toolkit/painter.h"

namespace tk {

CommandButton::CommandButton(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design), caption_(std::move(design.caption)) {}

int CommandButton::defaultForeColor() const {
    return 0;
}
int CommandButton::defaultBackColor() const {
    return 3;
}

void CommandButton::SetValue(bool on) {
    if (on) {
        press();
    }
}

void CommandButton::press() {
    raiseClick();
}

void CommandButton::draw(Painter& p, bool focused) const {
    int fg = ForeColor(), bg = BackColor();
    if (focused) {
        std::swap(fg, bg);
    }
    int textFg = Enabled() ? fg : 8;
    int accessFg = !Enabled() ? textFg : (focused ? 14 : 4);
    int w = Width(), h = Height();
    int len = static_cast<int>(captionLength(caption_));
    if (h >= 3) {
        p.fill({0, 0, h, w}, ' ', fg, bg);
        p.box({0, 0, h, w}, fg, bg, focused);
        int row = h / 2;
        // Width 20 and length 5 give column 7; the minimum of 1 keeps a long caption off the left
        // border.
        int at = std::max(1, (w - len) / 2);
        p.caption(row, at, caption_, textFg, bg, accessFg);
        return;
    }
    p.fill({0, 0, h, w}, ' ', fg, bg);
    p.put(0, 0, focused ? 16 : '[', fg, bg);
    p.put(0, w - 1, focused ? 17 : ']', fg, bg);
    int at = std::max(1, (w - len) / 2);
    p.caption(0, at, caption_, textFg, bg, accessFg);
}

// Enter is used up here, so a focused button wins over the form's default one.
bool CommandButton::key(int k) {
    if (k == dos::key::Enter || k == ' ') {
        press();
        return true;
    }
    return false;
}

void CommandButton::click(int, int) {
    press();
}

// A button has no double-click: the second click presses it again.
void CommandButton::doubleClick(int, int) {
    press();
}

char CommandButton::accessKey() const {
    return accessKeyOf(caption_);
}

void CommandButton::accessKeyPressed() {
    // press() does not look at Enabled(), so it is checked here.
    if (!Enabled()) {
        return;
    }
    if (canFocus()) {
        SetFocus();
    }
    press();
}

}  // namespace tk
