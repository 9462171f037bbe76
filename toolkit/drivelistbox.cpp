/*
 * Keeps the drive letters and the position of the chosen one, and draws them as one line with a
 * list that opens below it. Keys, clicks and SetDrive all choose through SetListIndex, the one
 * place that raises Change. While the list is open, highlight_ moves on its own and index_ stays
 * put until Enter or a click on a line takes the choice over.
 */
#include "toolkit/drivelistbox.h"
#include "dos/basic.h"

#include <algorithm>
#include <cctype>

#include "dos/error.h"
#include "dos/filesystem.h"
#include "toolkit/application.h"

namespace tk {

DriveListBox::DriveListBox(Form& form, std::string name, Design design)
    : Control(form, std::move(name), design) {
    Refresh();
}

int DriveListBox::defaultForeColor() const {
    return 0;
}
int DriveListBox::defaultBackColor() const {
    return 15;
}

// Goes back to the current drive without raising Change. If the drives cannot be read, the list is
// empty and Drive() gives an empty string, since List rejects index 0.
void DriveListBox::Refresh() {
    try {
        drives_ = dos::files().drives();
        char current = dos::files().currentDrive();
        auto it = std::find(drives_.begin(), drives_.end(), current);
        index_ = it == drives_.end() ? 0 : static_cast<int>(it - drives_.begin());
    } catch (const dos::DosError&) {
        drives_.clear();
        index_ = 0;
    }
}

std::string DriveListBox::List(int i) const {
    if (i < 0 || i >= ListCount()) {
        return {};
    }
    char d = static_cast<char>(
        std::tolower(static_cast<unsigned char>(drives_[static_cast<std::size_t>(i)])));
    return std::string{d, ':'};
}

std::string DriveListBox::Drive() const {
    return List(index_);
}

void DriveListBox::SetListIndex(int i) {
    // Callers rely on this check: Up on the first drive passes -1 and Down on the last passes
    // ListCount(), and both do nothing.
    if (i < 0 || i >= ListCount() || i == index_) {
        return;
    }
    index_ = i;
    if (Change) {
        HandlerScope scope;
        Change();
    }
}

void DriveListBox::SetDrive(std::string_view text) {
    if (text.empty()) {
        return;
    }
    char letter = dos::basic::upper(text[0]);
    auto it = std::find(drives_.begin(), drives_.end(), letter);
    if (it == drives_.end()) {
        // Thrown before index_ is touched, so the old choice stays.
        throw dos::DosError(dos::ErrorKind::DeviceUnavailable, std::string(text), letter);
    }
    SetListIndex(static_cast<int>(it - drives_.begin()));
}

Rect DriveListBox::extent() const {
    Rect r = rect();
    if (dropped_) {
        // With a height of 1 and three drives, the open control covers 4 rows.
        r.height += ListCount();
    }
    return r;
}

void DriveListBox::draw(Painter& p, bool focused) const {
    // Losing the focus closes the list here, at the next drawing, which is why dropped_ is
    // mutable.
    if (!focused) {
        dropped_ = false;
    }
    int fg = ForeColor(), bg = BackColor();
    int w = Width();
    int lfg = focused ? 15 : fg, lbg = focused ? 0 : bg;
    p.field(0, 0, w - 1, Drive(), lfg, lbg);
    p.put(0, w - 1, 25, 0, 7);
    if (!dropped_) {
        return;
    }
    for (int i = 0; i < ListCount(); ++i) {
        bool hi = i == highlight_;
        // Drive i stands on row i + 1, below the closed line; click subtracts the same 1.
        p.field(1 + i, 0, w, List(i), hi ? 15 : fg, hi ? 0 : 7);
    }
}

bool DriveListBox::key(int k) {
    if (dropped_) {
        switch (k) {
            case dos::key::Up:
                highlight_ = std::max(0, highlight_ - 1);
                return true;
            case dos::key::Down:
                // With no drives this gives -1, which SetListIndex then ignores.
                highlight_ = std::min(ListCount() - 1, highlight_ + 1);
                return true;
            case dos::key::Enter:
                dropped_ = false;
                SetListIndex(highlight_);
                return true;
            case dos::key::Esc:
            case dos::key::Tab:
            case dos::key::ShiftTab:
                dropped_ = false;
                // Esc is used up by closing the list; Tab and Shift+Tab close it too but are
                // reported as not handled, so the caller can still act on them.
                return k == dos::key::Esc;
            default:
                return true;
        }
    }
    switch (k) {
        case dos::key::Up:
            SetListIndex(index_ - 1);
            return true;
        case dos::key::Down:
            SetListIndex(index_ + 1);
            return true;
        case dos::key::Enter:
        case dos::key::F4:
            dropped_ = true;
            highlight_ = index_;
            return true;
        default:
            if (k > 32 && k < 256) {
                // A letter picks its drive in either case: c is looked up as C. A character
                // without a drive is still used up.
                char letter = dos::basic::upper(static_cast<char>(k));
                auto it = std::find(drives_.begin(), drives_.end(), letter);
                if (it != drives_.end()) {
                    SetListIndex(static_cast<int>(it - drives_.begin()));
                }
                return true;
            }
            return false;
    }
}

void DriveListBox::click(int row, int) {
    if (!dropped_) {
        dropped_ = true;
        highlight_ = index_;
        raiseClick();
        return;
    }
    dropped_ = false;
    // Row 0 or a row outside the list only closes it.
    if (row >= 1 && row <= ListCount()) {
        SetListIndex(row - 1);
    }
}

}  // namespace tk
