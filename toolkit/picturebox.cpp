/*
 * Fills its rectangle with its background colour and passes a mouse click on as a Click event.
 */
#include "toolkit/picturebox.h"

namespace tk {

PictureBox::PictureBox(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design) {}

void PictureBox::draw(Painter& p, bool) const {
    p.fill({0, 0, Height(), Width()}, ' ', ForeColor(), BackColor());
}

void PictureBox::click(int, int) {
    raiseClick();
}

}  // namespace tk
