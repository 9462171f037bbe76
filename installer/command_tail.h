// The command tail of placo: its arguments joined as DOS passes them to a program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace placo {

// The arguments (without the program name) joined by single blanks.
std::string CommandTail(const std::vector<std::string>& args);
// Whether the tail selects the configuration editor: with leading blanks skipped and letters
// upper-cased it is exactly "SETUP".
bool IsSetupTail(std::string_view tail);

}  // namespace placo
