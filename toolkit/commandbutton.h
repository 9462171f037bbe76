// A push button: Enter, the space bar, Alt+its access letter or a click press it (Click).
// Setting Value to true presses it from the program.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace tk {

class CommandButton : public Control {
  public:
    CommandButton(Form& form, std::string name, Design design);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string text) { caption_ = std::move(text); }
    // Always false when read; true runs Click.
    bool Value() const { return false; }
    void SetValue(bool on);
    // Default: Enter pressed on any control of the form that does not use Enter presses it.
    // Cancel: Esc the same.
    bool Default() const { return default_; }
    void SetDefault(bool on) { default_ = on; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on) { cancel_ = on; }

    void draw(Painter& p, bool focused) const override;
    bool key(int k) override;
    void click(int row, int col) override;
    void doubleClick(int row, int col) override;
    char accessKey() const override;
    void accessKeyPressed() override;
    std::string designCaption() const override { return caption_; }
    int defaultForeColor() const override;
    int defaultBackColor() const override;

    // Presses the button (as Enter on it does).
    void press();
    bool answersEnter() const override { return Default(); }
    bool answersEsc() const override { return Cancel(); }
    void pressFromForm() override { press(); }

  private:
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
};

}  // namespace tk
