// How every Help menu opens the help viewer on its section of KORV.HLP.
#pragma once

#include <string_view>

namespace boxes {

// AppState HelpFileName becomes "KORV.HLP". When that file is in the working directory (or,
// failing that, installed with the program: core/help_file.h),
// HelpTopic becomes topic and the answer is true: the viewer may open. When it is missing the
// operator is told "Help file [KORV.HLP    ] missing" in a box titled missingTitle, HelpTopic
// stays as it was, and the answer is false.
bool SelectHelpTopic(int topic, std::string_view missingTitle);

// A Help menu entry: SelectHelpTopic, then the help viewer (core::links().showHelpViewer) on
// that section. A viewer still open is only brought back and keeps its section.
void ShowHelp(int topic, std::string_view missingTitle);

}  // namespace boxes
