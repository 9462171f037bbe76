/*
 * Paints a caption into the label's cells, first setting the text area (smaller inside a box),
 * then picking the lines, then placing and cutting each one, and passes mouse clicks on as events.
 */
#include "toolkit/label.h"

#include <algorithm>

#include "toolkit/textwrap.h"

namespace tk {

Label::Label(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design), caption_(std::move(design.caption)) {}

void Label::draw(Painter& p, bool) const {
    int fg = ForeColor(), bg = BackColor();
    p.fill({0, 0, Height(), Width()}, ' ', fg, bg);
    Rect area{0, 0, Height(), Width()};
    if (border_) {
        p.box(area, fg, bg);
        area = {1, 1, std::max(0, Height() - 2), std::max(0, Width() - 2)};
    }
    // Without wrapping, or with a single row for text, just the first line is taken. An empty
    // split gives an empty string, since it has no element 0.
    std::vector<std::string> lines =
        (wrap_ && area.height > 1)
            ? wrapLines(caption_, area.width)
            : std::vector<std::string>{splitLines(caption_).empty() ? std::string()
                                                                    : splitLines(caption_)[0]};
    for (int i = 0; i < area.height && i < static_cast<int>(lines.size()); ++i) {
        std::string line = lines[static_cast<std::size_t>(i)];
        int len = static_cast<int>(line.size());
        int at = 0;
        if (align_ == Alignment::Right) {
            at = std::max(0, area.width - len);
        }
        if (align_ == Alignment::Center) {
            // Width 10 and length 5 give 2, the odd blank going to the right. A line that is too
            // long gives 0, so its start is what remains after the cut.
            at = std::max(0, (area.width - len) / 2);
        }
        if (len > area.width) {
            line.resize(static_cast<std::size_t>(area.width));
        }
        p.text(area.top + i, area.left + at, line, fg, bg);
    }
}

void Label::click(int, int) {
    raiseClick();
}

void Label::doubleClick(int, int) {
    raiseDblClick();
}

}  // namespace tk
