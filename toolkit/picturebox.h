// An area that only receives keys: it takes the focus, draws its background and nothing else.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace tk {

class PictureBox : public Control {
  public:
    PictureBox(Form& form, std::string name, Design design);

    void draw(Painter& p, bool focused) const override;
    void click(int row, int col) override;
};

}  // namespace tk
