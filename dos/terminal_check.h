// Whether a program can take over its terminal, asked at the very start, before any lock is
// taken or file opened: standard input and output must be a terminal, and TERM must name a
// terminal type this machine knows that can place the cursor. Also the one-line form of a
// failure report.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// nullopt when the terminal type can be used; else one line that names it and says what to
// do. term is the value of TERM (nullptr when unset).
std::optional<std::string> terminalTypeProblem(const char* term);

// nullopt when the program can run on its terminal; else one line saying why it cannot.
std::optional<std::string> terminalProblem();

// Text made fit for one line of standard error: control characters (line ends too) become
// blanks, so that a report never spreads over lines or sends terminal controls.
std::string oneLine(std::string_view text);

}  // namespace dos
