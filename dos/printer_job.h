// Running the command of a pipe: printer target.
#pragma once

#include <optional>

#include <chrono>

#include <string>
#include <string_view>

#include "dos/printer.h"

namespace dos::printer {

// Starts "/bin/sh -c command" in dir, in a process group of its own, with job on its standard
// input (standard output discarded) and waits for it, showing the wait to watch (when set)
// about every 50 ms. A command that cannot start, ends with a non-zero status or ends without
// having read the whole job throws DosError DeviceFault (25) carrying what it wrote on standard
// error; so does a delivery the watch abandons, after the command's process group is ended
// (SIGTERM, then SIGKILL). A signal that ends the program while the command runs (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) ends the command's process group first.
void runJob(const std::string& command, const std::string& dir, std::string_view job,
            const DeliveryWatch& watch = {});

// Writes bytes to a non-blocking descriptor (a pipe, a device, a file), waiting while it is busy
// and showing each wait to watch (when set) about every 50 ms, from the delivery's start began.
// SIGPIPE is held back meanwhile: a reader that goes away makes the write fail with EPIPE.
// Returns 0 or errno: ECANCELED when the watch abandons the delivery, ETIMEDOUT when busyLimit
// passes with nothing taken (never without one); bytes is left holding what was not taken.
int writeWatched(int fd, std::string_view& bytes, const DeliveryWatch& watch,
                 std::chrono::steady_clock::time_point began,
                 std::optional<std::chrono::milliseconds> busyLimit);

// Whether the program a command starts with can be found (a path that is executable, a shell
// built-in, or a name on PATH). Relative program paths are taken from dir.
bool commandFound(const std::string& command, const std::string& dir);

}  // namespace dos::printer
