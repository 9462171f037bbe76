// The signal, exit and terminate handlers that restore the terminal.
#include "dos/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace dos::terminal {

namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashes[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

RestoreHooks g_hooks{};
std::atomic<bool> g_armed{false};
volatile std::sig_atomic_t g_resumed = 0;
// A pipe the resume handlers write one byte into, so that a wait for input wakes at once.
int g_wake[2] = {-1, -1};

void wake() {
    if (g_wake[1] >= 0) {
        const char byte = 1;
        const ssize_t n = ::write(g_wake[1], &byte, 1);
        static_cast<void>(n);  // a full pipe already holds a wake-up
    }
}
struct sigaction g_old[NSIG];
bool g_installed[NSIG] = {};
std::terminate_handler g_oldTerminate = nullptr;
bool g_atexitRegistered = false;

void restoreOnce() {
    if (g_armed.exchange(false) && g_hooks.restore != nullptr) {
        g_hooks.restore();
    }
}

// Restores the terminal, puts the earlier action back and sends the signal again: it is
// delivered when this handler returns (a crash repeats at the faulting instruction).
void onFatal(int sig) {
    restoreOnce();
    sigaction(sig, &g_old[sig], nullptr);
    g_installed[sig] = false;
    raise(sig);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, &g_old[sig]);
    g_installed[sig] = true;
}

void onStop(int) {
    if (g_armed && g_hooks.suspend != nullptr) {
        g_hooks.suspend();
    }
    // Stop as the default action would, then carry on here after SIGCONT.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &mine, nullptr);
    g_resumed = 1;
    wake();
}

void onContinue(int) {
    g_resumed = 1;
    wake();
}

void onTerminate() {
    restoreOnce();
    if (g_oldTerminate != nullptr) {
        g_oldTerminate();
    }
    std::abort();
}

}  // namespace

void armRestore(RestoreHooks hooks) {
    if (g_wake[0] < 0 && ::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        g_wake[0] = g_wake[1] = -1;
    }
    g_hooks = hooks;
    g_armed = true;
    for (int sig : kEnding) {
        install(sig, onFatal);
    }
    for (int sig : kCrashes) {
        install(sig, onFatal);
    }
    install(SIGTSTP, onStop);
    install(SIGCONT, onContinue);
    g_oldTerminate = std::set_terminate(onTerminate);
    if (!g_atexitRegistered) {
        std::atexit(restoreOnce);
        g_atexitRegistered = true;
    }
}

void disarmRestore() {
    g_armed = false;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (g_installed[sig]) {
            sigaction(sig, &g_old[sig], nullptr);
            g_installed[sig] = false;
        }
    }
    std::set_terminate(g_oldTerminate);
    g_oldTerminate = nullptr;
}

bool takeResumed() {
    if (g_resumed != 0) {
        g_resumed = 0;
        return true;
    }
    return false;
}

int wakeFd() {
    return g_wake[0];
}

void drainWake() {
    char buf[64];
    while (g_wake[0] >= 0 && ::read(g_wake[0], buf, sizeof buf) > 0) {
    }
}

}  // namespace dos::terminal
