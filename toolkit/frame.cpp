/*
 * Draws a box and sets its caption, if there is one, into the top edge.
 */
#include "toolkit/frame.h"

namespace tk {

Frame::Frame(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design), caption_(std::move(design.caption)) {}

void Frame::draw(Painter& p, bool) const {
    int fg = ForeColor(), bg = BackColor();
    p.box({0, 0, Height(), Width()}, fg, bg);
    if (!caption_.empty()) {
        p.put(0, 1, ' ', fg, bg);
        int n = p.caption(0, 2, caption_, fg, bg, fg);
        // n is what p.caption returned, so this blank follows the caption text.
        p.put(0, 2 + n, ' ', fg, bg);
    }
}

}  // namespace tk
