// The help text KORV.HLP: the data directory's own (any spelling of the name) or, where the
// directory has none, the copy installed with the program (<prefix>/share/korvane), read only.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Whether the help file name is there, in the data directory or installed.
bool helpFileFound(std::string_view name);

// Its bytes; throws dos::DosError (file not found) when it is in neither place.
std::string readHelpFile(std::string_view name);

}  // namespace core
