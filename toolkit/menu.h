// Menus: a Menu made on a form is a title of the form's menu bar; one made on a title is an
// item of that title's drop-down. A caption "-" makes a separator line. A title without items
// acts on its own (its Click runs when it is chosen); a title with items raises Click when it
// opens. The & letter of a title opens it with Alt; within a drop-down an item's & letter (or
// its first letter when it has none) chooses it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tk {

class Form;

class Menu {
  public:
    Menu(Form& form, std::string name, std::string caption);   // a title
    Menu(Menu& title, std::string name, std::string caption);  // an item of title
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string c) { caption_ = std::move(c); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    bool Checked() const { return checked_; }
    void SetChecked(bool on) { checked_ = on; }

    std::function<void()> Click;

    // ---- Toolkit side ----
    bool isSeparator() const { return caption_ == "-"; }
    Form& form() const { return form_; }
    Menu* title() const { return title_; }
    const std::vector<Menu*>& items() const { return items_; }
    // Items that are shown (visible), separators included.
    std::vector<Menu*> shownItems() const;
    bool hasItems() const;
    char accessKey() const;  // upper-case letter after &, or 0
    void raiseClick() const;

  private:
    Form& form_;
    Menu* title_ = nullptr;
    std::string name_;
    std::string caption_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    std::vector<Menu*> items_;
};

}  // namespace tk
