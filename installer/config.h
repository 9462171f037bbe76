// placoset.cfg: the positional configuration of an installation, one value a line.
#pragma once

#include <string_view>

#include "dos/filesystem.h"
#include "installer/state.h"

namespace placo {

// The name as the installation reads it, and as the editor writes it and the presence test
// spells it (the same file: names are compared without regard to case).
inline constexpr std::string_view kConfigReadName = "placoset.cfg";
inline constexpr std::string_view kConfigWriteName = "placoset.CFG";

// A count line as the installation reads it: the number at the start of the text (leading
// blanks skipped, none gives 0) rounded to the nearest integer, halves to even.
int ReadCount(std::string_view line);

// Whether placoset.CFG is present in the current directory with at least one byte.
bool InstallerConfigPresent(dos::FileSystem& fs);

// Parses the text of the file. Fewer than seven lines, or a count on line 1 beyond the range
// of numbers: EndProgram with a report of the file. Every line from the eighth on is a file name,
// whatever FileCount says.
InstallerConfig ParseInstallerConfig(std::string bytes);

// Reads placoset.cfg from the current directory (ParseInstallerConfig).
InstallerConfig ReadInstallerConfig(dos::FileSystem& fs);

}  // namespace placo
