// The steps every Help menu takes before the help viewer opens.
#pragma once

#include <string_view>

namespace core {

// AppState HelpFileName becomes "KORV.HLP". When that file is in the working directory,
// HelpTopic becomes topic and the answer is true: the viewer may open. When it is missing the
// operator is told "Help file [KORV.HLP    ] missing" in a box titled missingTitle, HelpTopic
// stays as it was, and the answer is false.
bool SelectHelpTopic(int topic, std::string_view missingTitle);

}  // namespace core
