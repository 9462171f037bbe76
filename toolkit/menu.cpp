/*
 * Links each menu to its owner without owning it: a title registers with its form, an item joins
 * its title's list, and the destructor undoes the link.
 */
#include "toolkit/menu.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/painter.h"

namespace tk {

Menu::Menu(Form& form, std::string name, std::string caption)
    : form_(form), name_(std::move(name)), caption_(std::move(caption)) {
    form_.registerMenu(*this);
}

Menu::Menu(Menu& title, std::string name, std::string caption)
    : form_(title.form_), title_(&title), name_(std::move(name)), caption_(std::move(caption)) {
    title.items_.push_back(this);
}

Menu::~Menu() {
    if (title_) {
        // Reaches into the title's list, so an item has to be destroyed before its title.
        std::erase(title_->items_, this);
    } else {
        form_.unregisterMenu(*this);
    }
}

std::vector<Menu*> Menu::shownItems() const {
    std::vector<Menu*> out;
    for (Menu* m : items_) {
        if (m->Visible()) {
            out.push_back(m);
        }
    }
    return out;
}

bool Menu::hasItems() const {
    // Hidden items do not count, so a title whose items are all hidden acts as one without items.
    return !shownItems().empty();
}

char Menu::accessKey() const {
    return accessKeyOf(caption_);
}

void Menu::raiseClick() const {
    if (Click) {
        HandlerScope scope;
        Click();
    }
}

}  // namespace tk
