// A round choice: of the option buttons in one group exactly one is on. The group is the
// smallest frame whose rectangle holds the button, or the form's client area outside frames.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace tk {

class OptionButton : public Control {
  public:
    OptionButton(Form& form, std::string name, Design design);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string text) { caption_ = std::move(text); }
    bool Value() const { return value_; }
    // true turns the others of the group off and raises Click; false only turns this one off.
    void SetValue(bool on);

    void draw(Painter& p, bool focused) const override;
    bool key(int k) override;
    void click(int row, int col) override;
    char accessKey() const override;
    void accessKeyPressed() override;
    std::string designCaption() const override { return caption_; }

    // Whether other is in the same group.
    bool sameGroup(const OptionButton& other) const;

  private:
    std::string caption_;
    bool value_ = false;
};

}  // namespace tk
