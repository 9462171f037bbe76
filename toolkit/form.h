// A window: a border whose top edge is the title bar with the caption, an optional menu bar
// below it, and the client area holding the controls. Top and Left are 0-based screen
// positions (row 0 is the top line of the screen); Height and Width include the border.
//
// A form class derives from Form, declares its controls and menus as members (they register
// themselves in declaration order) and overrides Form_Load. Program forms are reached through
// tk::form<F>() (forms.h), which loads them on first touch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.h"

namespace tk {

class Control;
class Menu;

enum WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

class Form {
  public:
    // rect: design position and size on the 25 x 80 screen, border included.
    Form(std::string name, std::string caption, Rect rect);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string c) { caption_ = std::move(c); }

    int Top() const { return rect_.top; }
    int Left() const { return rect_.left; }
    int Height() const { return rect_.height; }
    int Width() const { return rect_.width; }
    void SetTop(int v) { rect_.top = v; }
    void SetLeft(int v) { rect_.left = v; }
    void SetHeight(int v) { rect_.height = v; }
    void SetWidth(int v) { rect_.width = v; }
    void Move(int top, int left, int height, int width) { rect_ = {top, left, height, width}; }
    int GetWindowState() const { return state_; }
    void SetWindowState(int state) { state_ = state; }
    // Where the form is on the screen now (the whole screen when maximised).
    Rect screenRect() const;
    // The client area on the screen (0-based), inside the border and below title and menu bars.
    Rect clientRect() const;

    int ForeColor() const { return fg_; }
    int BackColor() const { return bg_; }
    void SetForeColor(int c) { fg_ = c; }
    void SetBackColor(int c) { bg_ = c; }

    bool Visible() const { return visible_; }
    // Shows the form modeless, on top, with the focus. Loads nothing: the form exists already.
    void Show();
    // Shows the form on top and waits (a nested event loop, other forms take no input) until
    // it is hidden or unloaded. Returns at once when the program is ending.
    void ShowModal();
    void Hide();
    // Hides the form and destroys it once no handler of it is running; the next tk::form<F>()
    // builds it afresh with its design values. For a form not made by tk::form<F>(), only hides.
    void Unload();
    // Whether Unload was called (the object may still exist until its handlers return).
    bool unloaded() const { return unloaded_; }

    // Brings the form to the front and gives it the focus.
    void SetFocus();
    Control* ActiveControl() const { return active_; }
    bool isModal() const { return modal_; }

    // The form's own key handler, seen before the focused control's when KeyPreview is set.
    std::function<void(int& key)> KeyPress;
    bool KeyPreview = false;

    // Prints the form's image on tk::printer(): one printed line per row of the form.
    void PrintForm();

    // Controls and menus in registration order; lookup by name ("Label5(3)" for arrays).
    const std::vector<Control*>& controls() const { return controls_; }
    const std::vector<Menu*>& menus() const { return menus_; }
    Control* findControl(std::string_view name) const;
    bool hasMenuBar() const;

    // ---- Toolkit side ----
    virtual void Form_Load() {}
    virtual void Form_Unload() {}
    void registerControl(Control& c);
    void unregisterControl(Control& c);
    void registerMenu(Menu& m);
    void unregisterMenu(Menu& m);
    // Controls in tab order.
    std::vector<Control*> tabOrder() const;
    void focusControl(Control* c);  // nullptr: no focused control
    // Moves the focus to the next (or previous) control that can take it.
    void focusNext(bool backwards);
    // The focus on the first control of the tab order when none has it.
    void ensureFocus();
    // A number that orders registration.
    int nextOrder() { return ++orders_; }
    // Set by the form registry: Unload destroys the form through this.
    std::function<void()> onUnload;
    // Alive token: false once the form is unloaded or destroyed.
    std::shared_ptr<bool> aliveToken() const { return alive_; }

  private:
    std::string name_;
    std::string caption_;
    Rect rect_;
    int state_ = Normal;
    int fg_ = 0;
    int bg_ = 7;
    bool visible_ = false;
    bool modal_ = false;
    bool unloaded_ = false;
    Control* active_ = nullptr;
    std::vector<Control*> controls_;
    std::vector<Menu*> menus_;
    int orders_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tk
