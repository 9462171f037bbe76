// How the installer treats a failed file or directory operation from the copy stage to the end
// of the run: four classes get a box and lead back to the destination prompt; anything else
// ends the run with a report.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "dos/error.h"
#include "installer/state.h"

namespace placo {

enum class FailureClass { DiskFull, NoDisk, AccessRefused, PathNotFound };

// The class of a DOS error kind, or nullopt when it is in none of the four.
std::optional<FailureClass> ClassOf(dos::ErrorKind kind);

// Lines 1 and 2 of the failure box of a class.
std::pair<std::string, std::string> FailureText(FailureClass c);

// The report of a failure that ends the run: the error's message text and what failed.
std::string FailureReport(const dos::DosError& e);

// Handles a failure: the 100 Hz tone, then for the four classes the failure box (and the
// caller goes back to the destination prompt); any other failure ends the run (EndProgram).
void HandleFailure(InstallerState& state, const dos::DosError& e);

}  // namespace placo
