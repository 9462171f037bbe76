// The configuration editor (placo SETUP): a question-and-answer dialogue that writes
// placoset.CFG.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace placo {

// Checks a file name for the 8.3 form: nullopt when it passes, else the refusal.
std::optional<std::string> CheckFileName(std::string_view name);

// Runs the dialogue and writes placoset.CFG in the current directory in one go. Always ends
// the run (EndProgram); an empty file name ends it with nothing written.
[[noreturn]] void RunConfigEditor();

}  // namespace placo
