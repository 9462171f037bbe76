/*
 * Both functions report and hand back an exit status, leaving it to the caller to end the program.
 */
#include "dos/program_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace dos {

int printToStdout(std::string_view program, std::string_view text) {
    // Cleared so that a stale value is not reported as the reason.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    const bool flushed = std::fflush(stdout) == 0;
    if (written && flushed && std::ferror(stdout) == 0) {
        return 0;
    }
    // Saved before the calls below can change it.
    const int error = errno;
    const std::string name(program);
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", name.c_str(),
                 error != 0 ? std::strerror(error) : "write error");
    return 1;
}

int commandLineError(std::string_view program, std::string_view problem) {
    // Copied because %s needs a terminating null, which a string_view does not promise.
    const std::string name(program);
    const std::string text(problem);
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.c_str(), text.c_str(), name.c_str());
    return 2;
}

}  // namespace dos
