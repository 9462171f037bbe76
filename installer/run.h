// The order of a placo run: the configuration editor for the command tail SETUP, else the
// installation.
#pragma once

#include <string>
#include <string_view>

namespace placo {

struct RunResult {
    int status = 0;      // the exit status
    std::string report;  // what went wrong, for standard error; empty when nothing did
};

// Runs placo on the program's console (two pages) and file system; returns how it ended.
RunResult Run(std::string_view commandTail);

}  // namespace placo
