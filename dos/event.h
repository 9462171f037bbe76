// What the console delivers: a key, a mouse press or click, a change of the window's size, a
// change of a watched file (Console::watch).
#pragma once

namespace dos {

struct Event {
    enum class Type { Key, MouseDown, Click, DoubleClick, Resize, Changed };
    Type type = Type::Key;
    int key = 0;           // Type::Key
    int row = 0, col = 0;  // mouse events: the cell, 1-based, in the 80 x 25 design
};

}  // namespace dos
