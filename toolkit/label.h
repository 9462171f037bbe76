// A line (or block) of text that takes no focus; it still gets Click and DblClick by mouse.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace tk {

enum class Alignment { Left, Right, Center };

class Label : public Control {
  public:
    Label(Form& form, std::string name, Design design);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string text) { caption_ = std::move(text); }
    Alignment GetAlignment() const { return align_; }
    void SetAlignment(Alignment a) { align_ = a; }
    // A label higher than one row wraps its caption at blanks.
    bool WordWrap() const { return wrap_; }
    void SetWordWrap(bool on) { wrap_ = on; }
    // A single-line box around the label (needs a height of 3).
    bool Border() const { return border_; }
    void SetBorder(bool on) { border_ = on; }

    bool focusable() const override { return false; }
    void draw(Painter& p, bool focused) const override;
    void click(int row, int col) override;
    void doubleClick(int row, int col) override;
    std::string designCaption() const override { return caption_; }

  private:
    std::string caption_;
    Alignment align_ = Alignment::Left;
    bool wrap_ = true;
    bool border_ = false;
};

}  // namespace tk
