// The open menu (at most one at a time): drawing and driving the menu bar and its drop-downs.
// Used by the event loop; not for forms.
#pragma once

#include <vector>

#include "dos/console.h"

namespace tk {

class Form;
class Menu;

namespace menubar {

struct TitlePlace {
    Menu* menu;
    int col;    // 0-based screen column of the title's first cell
    int width;  // cells, the blanks around the caption included
};
// Where the visible titles of f stand on its menu bar row.
std::vector<TitlePlace> titles(const Form& f);

bool isOpen();
// Opens f's menu bar with its title i highlighted; dropped opens its drop-down too.
void open(Form& f, int title, bool dropped);
// Alt+letter on f: opens (or for a title without items, chooses) the title; false when none.
bool openByAccess(Form& f, char letter);
void close();
// A key or click while the menu is open.
void dispatch(const dos::Event& e);
// Draws the bar highlight and the drop-down over the screen.
void draw(dos::Console& console);
// Forgets the open menu when its form goes.
void forget(const Form& f);

}  // namespace menubar
}  // namespace tk
