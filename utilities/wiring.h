// Connects the utilities to the start of the program and to the main form's help entries:
// the calendar is loaded hidden at start, and the help entries show Docs.
#pragma once

namespace utilities {

void wireUtilityForms();

}  // namespace utilities
