// The job file commands of the main form's File menu: Load File opens an existing job file
// chosen in the file picker, Initialize File creates the empty file of a date the operator
// types. Either one makes its file the file in use, with an empty screen.
#pragma once

#include <string_view>

class Korv2;

// The main form's caption naming the job file in use.
void ShowJobFileCaption(Korv2& main);

void LoadJobFile(Korv2& main);
void InitializeJobFile(Korv2& main);

// Whether an answer to Initialize File's question is a date name such as 05-01-95: at most
// 8 characters with "-" as the 3rd and 6th, a plain name in the working directory (no "\",
// "/" or drive colon, not "." or "..").
bool IsJobFileDateName(std::string_view answer);
