// Where an installed program finds the files installed with it: <prefix>/share/korvane, the
// prefix being the directory above the one that holds the running program, as Debian lays it
// out (/usr/bin/korvane and /usr/share/korvane/KORV.HLP). Nothing there is ever written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// <exe's directory>/../share/korvane for a program at exe.
std::filesystem::path installedDataDirOf(const std::filesystem::path& exe);
// The same for the running program (its /proc/self/exe); empty when that cannot be known.
std::filesystem::path installedDataDir();

// The bytes of a regular file name of the installed data directory, or nullopt when there is
// none (or it cannot be read).
std::optional<std::string> readInstalledFile(std::string_view name);

}  // namespace dos
