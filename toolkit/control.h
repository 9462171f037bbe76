// The common part of every control: name, place in its form, colours, focus and the events
// every kind shares. Controls are members of their form class; constructing one registers it
// with the form (in declaration order), destroying it removes it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "dos/console.h"
#include "toolkit/geometry.h"
#include "toolkit/painter.h"

namespace tk {

class Form;

// Design values of a control, as in a form's design table. Positions are 0-based, relative to
// the form's client area (inside the border, below the title bar and the menu bar).
// Write them with designated initialisers in this order, for example
//   {.top = 1, .left = 58, .height = 3, .width = 20, .tabIndex = 1}
struct Design {
    int top = 0;
    int left = 0;
    int height = 1;
    int width = 10;
    std::string caption = {};  // Caption of labels, buttons, frames and options; Text of text boxes
    int tabIndex = -1;         // -1: after the explicit ones, in declaration order
    bool visible = true;
    bool enabled = true;
    bool tabStop = true;
    int foreColor = -1;  // -1: the kind's default on this form
    int backColor = -1;
};

class Control {
  public:
    Control(Form& form, std::string name, Design design);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    // Index within a control array, or -1.
    int Index() const { return index_; }
    Form& Parent() const { return form_; }

    int Top() const { return rect_.top; }
    int Left() const { return rect_.left; }
    int Height() const { return rect_.height; }
    int Width() const { return rect_.width; }
    void SetTop(int v);
    void SetLeft(int v);
    void SetHeight(int v);
    void SetWidth(int v);
    void Move(int top, int left, int height, int width);
    const Rect& rect() const { return rect_; }

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool on);

    // Effective colours (the kind's default on this form when not set).
    int ForeColor() const;
    int BackColor() const;
    void SetForeColor(int c) { fg_ = c; }
    void SetBackColor(int c) { bg_ = c; }

    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int i);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on) { tabStop_ = on; }

    // Moves the focus here (and activates the form when it is shown).
    void SetFocus();
    bool HasFocus() const;

    // Events. KeyPress gets the key by reference: 0 swallows it, another value is handled
    // instead. It sees keys below 256 (characters, Enter, Tab, Esc, Backspace).
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(int& key)> KeyPress;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;

    // ---- Toolkit side: what the form and the event loop use. ----

    // Whether this kind ever takes the focus (labels and frames do not).
    virtual bool focusable() const { return true; }
    // Whether it holds other controls (a frame): drawn before them, and hit by the mouse only
    // where no other control lies.
    virtual bool holdsControls() const { return false; }
    // Whether Enter (the default button) or Esc (the cancel button) presses it from anywhere on
    // its form; pressFromForm then does so.
    virtual bool answersEnter() const { return false; }
    virtual bool answersEsc() const { return false; }
    virtual void pressFromForm() {}
    // Whether it can take the focus now: focusable, enabled, visible (with its form).
    bool canFocus() const;
    // Draws the control; p has the control's top-left as (0, 0) and clips to the form.
    virtual void draw(Painter& p, bool focused) const = 0;
    // A key after KeyPress; returns true when the control used it.
    virtual bool key(int k);
    // The cells the control covers and answers clicks in (a dropped list reaches below it).
    virtual Rect extent() const { return rect_; }
    // A mouse click or double-click at (row, col) relative to the control's top-left.
    virtual void click(int row, int col);
    virtual void doubleClick(int row, int col);
    // The Alt+letter that presses this control (upper case), or 0.
    virtual char accessKey() const { return 0; }
    virtual void accessKeyPressed() {}
    // The caption or text the kind shows, for design copies and the form's print image.
    virtual std::string designCaption() const { return {}; }
    // The current values as a design, for a new element of a control array.
    Design snapshot() const;
    // Kind default colours.
    virtual int defaultForeColor() const;
    virtual int defaultBackColor() const;

    void setIndex(int i) { index_ = i; }
    int order() const { return order_; }

  protected:
    void raiseClick() const;
    void raiseDblClick() const;

  private:
    Form& form_;
    std::string name_;
    int index_ = -1;
    int order_ = 0;
    Rect rect_;
    bool enabled_ = true;
    bool visible_ = true;
    bool tabStop_ = true;
    int tabIndex_ = -1;
    int fg_ = -1;
    int bg_ = -1;
};

}  // namespace tk
