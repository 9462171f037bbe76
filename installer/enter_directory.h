// The destination entry of the installer screen: row 10 from column 39, at most 30 characters.
#pragma once

#include <string>

namespace placo {

// Reads a destination, upper-cased, until Enter (possibly empty). Tab clears the entry;
// Backspace on an empty entry and a 31st character sound a 500 Hz tone and start afresh;
// keys that give no character are ignored; Esc ends the run.
std::string EnterDirectory();

}  // namespace placo
