// Console-style input for the configuration editor: a typed line with echo at the cursor.
#pragma once

#include <string>

namespace placo {

// Reads a line at the cursor: printable keys are shown and kept (up to 255), Backspace takes
// back the last one, Esc clears the line, other keys are ignored; Enter ends the line and moves
// the cursor to the next one.
std::string ReadLine(int fg, int bg);

}  // namespace placo
