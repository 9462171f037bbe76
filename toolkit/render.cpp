/*
 * Paints a whole form onto a console, from back to front: background and border, title bar, menu
 * titles, then the visible controls. Later steps overwrite earlier ones, so their order matters.
 * The form's own parts use a painter on its screen rectangle, while controls are clipped to the
 * client area.
 */
#include "toolkit/render.h"

#include <algorithm>

#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/menu.h"
#include "toolkit/menubar.h"
#include "toolkit/painter.h"
#include "toolkit/scheme.h"

namespace tk {

void drawForm(const Form& f, dos::Console& console, bool active) {
    const Scheme& sc = screen();
    Rect r = f.screenRect();
    Painter p(console, r.top, r.left, r);
    Rect local{0, 0, r.height, r.width};
    p.fill(local, ' ', f.ForeColor(), f.BackColor());
    p.box(local, f.ForeColor(), f.BackColor(), active);
    // Title bar: the top edge, caption in the middle.
    p.fill({0, 0, 1, r.width}, ' ', sc.titleBarForeColor, sc.titleBarBackColor);
    std::string caption = f.Caption();
    // Leaves a cell free at each end of the title bar; a longer caption is cut.
    int room = std::max(0, r.width - 2);
    if (static_cast<int>(caption.size()) > room) {
        caption.resize(static_cast<std::size_t>(room));
    }
    int at = (r.width - static_cast<int>(caption.size())) / 2;
    p.text(0, at, caption, sc.titleBarForeColor, sc.titleBarBackColor);
    if (f.hasMenuBar()) {
        p.fill({1, 1, 1, r.width - 2}, ' ', sc.menuForeColor, sc.menuBackColor);
        for (const auto& place : menubar::titles(f)) {
            int fg = place.menu->Enabled() ? sc.menuForeColor : sc.menuDisabledForeColor;
            int access = place.menu->Enabled() ? sc.menuAccessForeColor : fg;
            p.caption(1, place.col - r.left + 1, place.menu->Caption(), fg, sc.menuBackColor,
                      access);
        }
    }
    Rect client = f.clientRect();
    Painter cp(console, client.top, client.left, client);
    // Frames first (they hold other controls), the focused control last (it may drop down).
    std::vector<const Control*> order;
    for (const Control* c : f.controls()) {
        if (c->Visible() && c->holdsControls()) {
            order.push_back(c);
        }
    }
    // An inactive form has no focused control here, so its active control is drawn in its ordinary
    // turn.
    const Control* focused = active ? f.ActiveControl() : nullptr;
    for (const Control* c : f.controls()) {
        if (c->Visible() && !c->holdsControls() && c != focused) {
            order.push_back(c);
        }
    }
    if (focused && focused->Visible()) {
        order.push_back(focused);
    }
    for (const Control* c : order) {
        Rect e = c->extent();
        // Only the clip of this painter is used: the extent cut to the client area. A dropped-down
        // part can thus show below the control without running over the form's border.
        Painter sub = cp.sub(e);
        // The control draws relative to its own top-left even when its extent reaches out.
        Painter own(console, client.top + c->Top(), client.left + c->Left(), sub.clip());
        c->draw(own, c == focused);
    }
}

}  // namespace tk
