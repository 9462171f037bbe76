// korvane-export's command line: which data file to read, in which form, and where to.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace korvexport {

// The usage text of --help.
std::string usageText();

// Runs korvane-export with its arguments (without the program name); relative file names are
// taken from dir. Rows go to out (or to the -o file), messages and notes to err. Returns the
// exit status: 0 done, 1 a file that cannot be read or written, 2 a wrong command line.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::filesystem::path& dir);

}  // namespace korvexport
