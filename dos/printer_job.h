// Running the command of a pipe: printer target.
#pragma once

#include <string>
#include <string_view>

namespace dos::printer {

// Starts "/bin/sh -c command" in dir with job on its standard input (standard output discarded)
// and waits for it. A command that cannot start or ends with a non-zero status throws
// DosError DeviceFault (25) carrying what it wrote on standard error.
void runJob(const std::string& command, const std::string& dir, std::string_view job);

// Whether the program a command starts with can be found (a path that is executable, a shell
// built-in, or a name on PATH). Relative program paths are taken from dir.
bool commandFound(const std::string& command, const std::string& dir);

}  // namespace dos::printer
