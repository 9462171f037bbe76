// Running the command of a pipe: printer target.
#pragma once

#include <string>
#include <string_view>

#include "dos/printer.h"

namespace dos::printer {

// Starts "/bin/sh -c command" in dir, in a process group of its own, with job on its standard
// input (standard output discarded) and waits for it, showing the wait to watch (when set)
// about every 50 ms. A command that cannot start or ends with a non-zero status throws
// DosError DeviceFault (25) carrying what it wrote on standard error; so does a delivery the
// watch abandons, after the command's process group is ended (SIGTERM, then SIGKILL).
void runJob(const std::string& command, const std::string& dir, std::string_view job,
            const DeliveryWatch& watch = {});

// Whether the program a command starts with can be found (a path that is executable, a shell
// built-in, or a name on PATH). Relative program paths are taken from dir.
bool commandFound(const std::string& command, const std::string& dir);

}  // namespace dos::printer
