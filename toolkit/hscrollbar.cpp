/*
 * Keeps a whole number between two ends and shows it as a thumb on a one-row track. Keys and
 * clicks only work out a target and hand it to SetValue, which brings it into range and raises
 * Change. draw and click share thumbColumn, so the cell drawn as the thumb and the cell tested for
 * a click agree.
 */
#include "toolkit/hscrollbar.h"

#include <algorithm>

#include "toolkit/application.h"

namespace tk {

HScrollBar::HScrollBar(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design) {}

int HScrollBar::defaultForeColor() const {
    return 0;
}
int HScrollBar::defaultBackColor() const {
    return 7;
}

void HScrollBar::SetMin(int v) {
    min_ = v;
    // Min may be above Max, so the two are put in order before clamping. The value is pulled into
    // the new range without raising Change.
    value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
}

void HScrollBar::SetMax(int v) {
    max_ = v;
    value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
}

void HScrollBar::SetValue(int v) {
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (v == value_) {
        return;
    }
    // Stored before Change runs, so the handler reads the new value; setting that same value again
    // from the handler stops at the test above.
    value_ = v;
    if (Change) {
        HandlerScope scope;
        Change();
    }
}

int HScrollBar::thumbColumn() const {
    int track = Width() - 2;
    if (track <= 1 || max_ == min_) {
        return 1;
    }
    // Scales over track - 1 steps, so Max lands on the last track cell. Width 12, range 0 to 100,
    // value 50: 50 * 9 / 100 = 4, so column 5.
    long pos = static_cast<long>(value_ - min_) * (track - 1) / (max_ - min_);
    return 1 + static_cast<int>(pos);
}

void HScrollBar::draw(Painter& p, bool focused) const {
    int fg = ForeColor(), bg = BackColor();
    int w = Width();
    p.put(0, 0, 17, fg, bg);
    p.put(0, w - 1, 16, fg, bg);
    for (int c = 1; c < w - 1; ++c) {
        p.put(0, c, 176, fg, bg);
    }
    if (w > 2) {
        p.put(0, thumbColumn(), 219, focused ? 15 : fg, focused ? 1 : bg);
    }
}

bool HScrollBar::key(int k) {
    switch (k) {
        case dos::key::Left:
        case dos::key::Up:
            SetValue(value_ - small_);
            return true;
        case dos::key::Right:
        case dos::key::Down:
            SetValue(value_ + small_);
            return true;
        case dos::key::PgUp:
            SetValue(value_ - large_);
            return true;
        case dos::key::PgDn:
            SetValue(value_ + large_);
            return true;
        case dos::key::Home:
            SetValue(min_);
            return true;
        case dos::key::End:
            SetValue(max_);
            return true;
        default:
            return false;
    }
}

void HScrollBar::click(int, int col) {
    int w = Width();
    if (col <= 0) {
        SetValue(value_ - small_);
    } else if (col >= w - 1) {
        SetValue(value_ + small_);
    } else if (col < thumbColumn()) {
        SetValue(value_ - large_);
    } else if (col > thumbColumn()) {
        SetValue(value_ + large_);
    }
}

// The second click of a double-click on an arrow or the track moves the value again.
void HScrollBar::doubleClick(int row, int col) {
    click(row, col);
}

}  // namespace tk
