// KORV.HLP, the help text: lines ended by CR LF, cut into numbered sections. A section starts
// after a start line (its first character other than a blank is "<") and runs to the next end
// line (first character other than a blank ">"); start and end lines are not shown. Sections
// are numbered by counting start lines from the top, wherever they stand.
#pragma once

#include <string>
#include <string_view>

namespace utilities {

// The text of section `topic` as the viewer shows it: each line as read (leading blanks
// kept) followed by CHR$(13). Empty when the file has no such section or the section has no
// end line.
std::string helpSection(std::string_view fileBytes, int topic);

}  // namespace utilities
