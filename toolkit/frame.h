// A box with a caption in its top edge that groups controls (option buttons above all).
// Controls inside keep positions relative to the form's client area.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace tk {

class Frame : public Control {
  public:
    Frame(Form& form, std::string name, Design design);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string text) { caption_ = std::move(text); }

    bool focusable() const override { return false; }
    bool holdsControls() const override { return true; }
    void draw(Painter& p, bool focused) const override;
    std::string designCaption() const override { return caption_; }

  private:
    std::string caption_;
};

}  // namespace tk
