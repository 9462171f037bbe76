// Giving the terminal back on every way out of the program: normal exit, std::terminate,
// the ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT), crashes (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL), and around a stop (SIGTSTP, then SIGCONT).
#pragma once

namespace dos::terminal {

struct RestoreHooks {
    void (*restore)();  // give the terminal back for good; called at most once per arm
    void (*suspend)();  // give it back before the process stops
};

// Installs the handlers. An ending signal or crash restores the terminal, then the signal
// takes its earlier course (by default the process ends with that signal). Signals that were
// ignored when the program started stay ignored.
void armRestore(RestoreHooks hooks);
// Puts the earlier signal handlers back; the terminal is the caller's to restore.
void disarmRestore();
// True once after the process was continued (SIGCONT): the screen must be redrawn.
bool takeResumed();
// A descriptor that becomes readable when the process is continued, for waits that block
// (-1 before the first armRestore); drainWake empties it.
int wakeFd();
void drainWake();

}  // namespace dos::terminal
