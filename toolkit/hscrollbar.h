// A horizontal scroll bar: arrows at both ends, a track and a thumb. Left/Right move by
// SmallChange, PgUp/PgDn by LargeChange, Home/End to Min/Max; clicks on the arrows and the
// track do the same. Change is raised whenever Value changes.
#pragma once

#include <functional>
#include <string>

#include "toolkit/control.h"

namespace tk {

class HScrollBar : public Control {
  public:
    HScrollBar(Form& form, std::string name, Design design);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int SmallChange() const { return small_; }
    int LargeChange() const { return large_; }
    int Value() const { return value_; }
    void SetMin(int v);
    void SetMax(int v);
    void SetSmallChange(int v) { small_ = v; }
    void SetLargeChange(int v) { large_ = v; }
    // Kept within Min..Max; raises Change when the value changes.
    void SetValue(int v);

    std::function<void()> Change;

    void draw(Painter& p, bool focused) const override;
    bool key(int k) override;
    void click(int row, int col) override;
    void doubleClick(int row, int col) override;
    int defaultForeColor() const override;
    int defaultBackColor() const override;

  private:
    int thumbColumn() const;

    int min_ = 0, max_ = 32767, small_ = 1, large_ = 1, value_ = 0;
};

}  // namespace tk
