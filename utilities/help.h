// Opening the help viewer from a Help menu.
#pragma once

#include <string_view>

namespace utilities {

// Shows section `topic` of KORV.HLP in Docs. AppState HelpFileName becomes "KORV.HLP"; when
// no such file is in the working directory the operator is told "Help file [KORV.HLP    ]
// missing" in a box titled missingTitle and Docs stays closed. A Docs still open is only
// brought back and keeps its section.
void ShowHelp(int topic, std::string_view missingTitle);

}  // namespace utilities
