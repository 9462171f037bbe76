// The terminal checks before a program starts, on the terminfo database through ncursesw.
#include "dos/terminal_check.h"

#include <unistd.h>

#include <cstdlib>

#include "dos/console.h"

// term.h names every terminfo capability as a macro; it comes last and only for setupterm.
#include <curses.h>
#include <term.h>

namespace dos {

namespace {

constexpr const char* kWhatToDo =
    "set TERM to a terminal type that can place the cursor, such as xterm-256color";

// The type as it may be shown: a hostile TERM must not send terminal controls.
std::string shown(std::string_view term) {
    constexpr std::size_t kLongest = 64;
    std::string s = oneLine(term.substr(0, kLongest));
    if (term.size() > kLongest) {
        s += "...";
    }
    return s;
}

}  // namespace

std::optional<std::string> terminalTypeProblem(const char* term) {
    if (term == nullptr || *term == '\0') {
        return std::string("the terminal type is not set (TERM is empty): ") + kWhatToDo;
    }
    const std::string name = shown(term);
    int err = 0;
    TERMINAL* previous = cur_term;
    if (setupterm(term, STDOUT_FILENO, &err) != OK) {
        return "cannot use the terminal type '" + name + "': this machine does not know it; " +
               kWhatToDo;
    }
    char* cup = tigetstr("cup");
    const bool placesCursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    const bool generic = tigetflag("gn") > 0 || tigetflag("hc") > 0;
    del_curterm(cur_term);
    set_curterm(previous);
    if (!placesCursor || generic) {
        return "cannot use the terminal type '" + name + "': it cannot place the cursor; " +
               kWhatToDo;
    }
    return std::nullopt;
}

std::optional<std::string> terminalProblem() {
    if (!haveTerminal()) {
        return std::string("standard input and output must be a terminal");
    }
    return terminalTypeProblem(std::getenv("TERM"));
}

std::string oneLine(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) {
            c = ' ';
        }
    }
    return s;
}

}  // namespace dos
