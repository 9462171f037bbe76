// What a program prints for --help and --version, and how it names a wrong argument.
#pragma once

#include <string_view>

namespace dos {

// Writes text to standard output and flushes it. A write that fails (a full disk, a closed
// output) is reported on standard error as "program: cannot write ...: reason". Returns the
// exit status: 0 written, 1 failed.
int printToStdout(std::string_view program, std::string_view text);

// "program: problem" and "Try 'program --help'." on standard error; returns 2, the status of
// a wrong command line.
int commandLineError(std::string_view program, std::string_view problem);

}  // namespace dos
