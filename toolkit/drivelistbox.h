// The drives of the drive map, one line showing the current choice ("c:"). Up/Down change it
// (Change), Enter, F4 or a click open the list below it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace tk {

class DriveListBox : public Control {
  public:
    DriveListBox(Form& form, std::string name, Design design);

    // "c:" (lower case, as the drive list shows it).
    std::string Drive() const;
    // The first letter of text names the drive ("A:\DATA" selects a:); raises Change when it
    // differs. An unmapped drive: DosError DeviceUnavailable, no change.
    void SetDrive(std::string_view text);
    int ListCount() const { return static_cast<int>(drives_.size()); }
    std::string List(int i) const;
    int ListIndex() const { return index_; }
    void SetListIndex(int i);
    void Refresh();

    std::function<void()> Change;

    Rect extent() const override;
    void draw(Painter& p, bool focused) const override;
    bool key(int k) override;
    void click(int row, int col) override;
    int defaultForeColor() const override;
    int defaultBackColor() const override;

    bool dropped() const { return dropped_; }

  private:
    std::vector<char> drives_;
    int index_ = 0;
    mutable bool dropped_ = false;  // closed when the focus goes elsewhere
    int highlight_ = 0;
};

}  // namespace tk
