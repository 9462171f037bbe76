// The print job of a pipe: target: one /bin/sh command per print run, fed on standard input.
#include "dos/printer_job.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "dos/error.h"
#include "dos/fs_util.h"

extern char** environ;

namespace dos::printer {

using fsutil::Fd;

namespace {

[[noreturn]] void fault(const std::string& command, const std::string& why) {
    throw DosError(ErrorKind::DeviceFault, command + ": " + why);
}

constexpr int kWatchMs = 50;
// How long an abandoned command has to end after SIGTERM before it is killed.
constexpr auto kTermGrace = std::chrono::milliseconds(500);

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t);
}

// SIGPIPE held back while the job is written, so that a command that stops reading makes the
// write fail with EPIPE instead of ending the program.
class SigpipeHeld {
  public:
    SigpipeHeld() {
        sigemptyset(&pipeSet_);
        sigaddset(&pipeSet_, SIGPIPE);
        sigset_t pendingBefore;
        sigpending(&pendingBefore);
        wasPending_ = sigismember(&pendingBefore, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSet_, &old_);
    }
    ~SigpipeHeld() {
        if (!wasPending_) {
            const struct timespec zero {};
            while (sigtimedwait(&pipeSet_, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

  private:
    sigset_t pipeSet_;
    sigset_t old_;
    bool wasPending_ = false;
};

// Waits for the command to end, showing the wait to watch; false when the watch abandons it.
// A wait that fails throws DeviceFault.
bool waitForCommand(const std::string& command, pid_t pid, int& status, const DeliveryWatch& watch,
                    Clock::time_point began) {
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, watch ? WNOHANG : 0);
        if (r == pid) {
            return true;
        }
        if (r < 0 && errno != EINTR) {
            fault(command, std::strerror(errno));
        }
        if (r == 0) {
            ::poll(nullptr, 0, kWatchMs);
            if (!watch(since(began))) {
                return false;
            }
        }
    }
}

// Ends the command's process group: asked first, then killed.
void endCommand(pid_t pid) {
    ::kill(-pid, SIGTERM);
    ::kill(-pid, SIGCONT);
    const auto asked = Clock::now();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - asked >= kTermGrace) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::poll(nullptr, 0, 10);
    }
    ::kill(-pid, SIGKILL);  // whatever of the group is left
}

std::string readBack(int fd) {
    std::string out;
    if (fd >= 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
        fsutil::readAll(fd, out);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    if (out.size() > 300) {
        out.resize(300);
    }
    return out;
}

class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

// The command's process group, ended by the signals that end the program while the command
// runs: the handler in place before (the terminal's restore) runs after it, and the signal's
// own action follows.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
std::atomic<pid_t> g_runningGroup{0};
struct sigaction g_before[NSIG];

void endGroupAndGoOn(int sig) {
    // The code the signal interrupted finds errno as it left it.
    const int savedErrno = errno;
    const pid_t group = g_runningGroup.load();
    if (group > 0) {
        ::kill(-group, SIGTERM);
        ::kill(-group, SIGCONT);
    }
    const struct sigaction& before = g_before[sig];
    if (before.sa_handler == SIG_DFL) {
        // The default action, once this handler returns (the signal is held until then).
        ::sigaction(sig, &before, nullptr);
        ::raise(sig);
    } else if (before.sa_handler != SIG_IGN && (before.sa_flags & SA_SIGINFO) == 0) {
        before.sa_handler(sig);
    }
    errno = savedErrno;
}

class EndedWithProgram {
  public:
    EndedWithProgram() {
        for (int sig : kEndingSignals) {
            struct sigaction old {};
            ::sigaction(sig, nullptr, &old);
            installed_[sig] = old.sa_handler != SIG_IGN && (old.sa_flags & SA_SIGINFO) == 0;
            if (!installed_[sig]) {
                continue;  // ignored, or a handler of a kind not chained here
            }
            g_before[sig] = old;
            struct sigaction mine {};
            mine.sa_handler = endGroupAndGoOn;
            sigemptyset(&mine.sa_mask);
            mine.sa_flags = SA_RESTART;
            ::sigaction(sig, &mine, nullptr);
        }
    }
    ~EndedWithProgram() {
        g_runningGroup.store(0);
        for (int sig : kEndingSignals) {
            if (installed_[sig]) {
                ::sigaction(sig, &g_before[sig], nullptr);
            }
        }
    }
    EndedWithProgram(const EndedWithProgram&) = delete;
    EndedWithProgram& operator=(const EndedWithProgram&) = delete;
    void watch(pid_t group) const { g_runningGroup.store(group); }

  private:
    bool installed_[NSIG] = {};
};

}  // namespace

int writeWatched(int fd, std::string_view& bytes, const DeliveryWatch& watch,
                 Clock::time_point began, std::optional<std::chrono::milliseconds> busyLimit) {
    const SigpipeHeld held;
    auto takenAt = Clock::now();
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            takenAt = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            return errno;
        }
        struct pollfd p {
            fd, POLLOUT, 0
        };
        const int waitMs = watch ? kWatchMs : busyLimit ? static_cast<int>(busyLimit->count()) : -1;
        const int r = ::poll(&p, 1, waitMs);
        if (r < 0 && errno != EINTR) {
            return errno;
        }
        if (watch && !watch(since(began))) {
            return ECANCELED;
        }
        if (r == 0 && busyLimit && since(takenAt) >= *busyLimit) {
            return ETIMEDOUT;
        }
    }
    return 0;
}

void runJob(const std::string& command, const std::string& dir, std::string_view job,
            const DeliveryWatch& watch) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        fault(command, std::strerror(errno));
    }
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    Fd devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    Fd errors(::memfd_create("printer-errors", MFD_CLOEXEC));

    SpawnSetup s;
    posix_spawn_file_actions_adddup2(&s.actions, readEnd.get(), 0);
    if (devNull.valid()) {
        posix_spawn_file_actions_adddup2(&s.actions, devNull.get(), 1);
    }
    if (errors.valid()) {
        posix_spawn_file_actions_adddup2(&s.actions, errors.get(), 2);
    } else if (devNull.valid()) {
        posix_spawn_file_actions_adddup2(&s.actions, devNull.get(), 2);
    }
    if (!dir.empty()) {
        posix_spawn_file_actions_addchdir_np(&s.actions, dir.c_str());
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCHLD}) {
        sigaddset(&defaults, sig);
    }
    posix_spawnattr_setsigmask(&s.attr, &none);
    posix_spawnattr_setsigdefault(&s.attr, &defaults);
    // A group of its own, so that an abandoned command can be ended with all it started.
    posix_spawnattr_setpgroup(&s.attr, 0);
    posix_spawnattr_setflags(
        &s.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::string cmd = command;
    char shName[] = "sh";
    char dashC[] = "-c";
    char* argv[] = {shName, dashC, cmd.data(), nullptr};
    pid_t pid = 0;
    const EndedWithProgram endedWithProgram;
    const int rc = ::posix_spawn(&pid, "/bin/sh", &s.actions, &s.attr, argv, environ);
    if (rc != 0) {
        fault(command, std::string("cannot start: ") + std::strerror(rc));
    }
    endedWithProgram.watch(pid);
    // The read end stays open here too, so that what the command leaves unread can be told
    // (a command that stops reading then fills the pipe instead of breaking it).
    const auto began = Clock::now();
    ::fcntl(writeEnd.get(), F_SETFL, ::fcntl(writeEnd.get(), F_GETFL) | O_NONBLOCK);
    int status = 0;
    bool ended = false;  // the command ended while the job was written (status holds how)
    const DeliveryWatch writing = [&](std::chrono::milliseconds elapsed) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            return false;
        }
        return !watch || watch(elapsed);
    };
    std::string_view rest = job;
    const int writeErr = writeWatched(writeEnd.get(), rest, writing, began, std::nullopt);
    writeEnd.close();

    if ((writeErr == ECANCELED && !ended) ||
        (!ended && !waitForCommand(command, pid, status, watch, began))) {
        endCommand(pid);
        fault(command, "printing abandoned");
    }
    endedWithProgram.watch(0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string why = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                            : "ended by signal " + std::to_string(WTERMSIG(status));
        const std::string said = readBack(errors.get());
        if (!said.empty()) {
            why += ": " + said;
        }
        fault(command, why);
    }
    int unread = 0;
    if (ended || (::ioctl(readEnd.get(), FIONREAD, &unread) == 0 && unread > 0)) {
        fault(command, "ended without reading the whole job");
    }
    if (writeErr != 0 && writeErr != ECANCELED) {
        throw DosError(ErrorKind::DeviceIO, command + ": " + std::strerror(writeErr));
    }
}

namespace {

bool executable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool shellWord(const std::string& word) {
    static const char* const words[] = {
        ":",    "true", "false", "echo", "printf", "cd",    "exec", "eval",  "command",
        "test", "[",    "set",   "read", "export", "if",    "for",  "while", "until",
        "case", "{",    "(",     "!",    "exit",   "umask", "wait", "trap",  "shift"};
    for (const char* w : words) {
        if (word == w) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool commandFound(const std::string& command, const std::string& dir) {
    std::size_t pos = 0;
    std::string word;
    for (;;) {
        pos = command.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            return false;
        }
        std::size_t end = command.find_first_of(" \t;|&<>", pos);
        if (end == pos) {
            return true;  // starts with a redirection or operator: left to the shell
        }
        word = command.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos && eq > 0 && word.find('/') > eq) {
            pos = end;  // a variable assignment before the command
            continue;
        }
        break;
    }
    if (word[0] == '(' || word[0] == '{' || word[0] == '$' || word[0] == '"' || word[0] == '\'') {
        return true;  // a compound or quoted command: left to the shell
    }
    if (word.find('/') != std::string::npos) {
        return executable(word[0] == '/' || dir.empty() ? word : dir + "/" + word);
    }
    if (shellWord(word)) {
        return true;
    }
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        std::string entry(rest.substr(0, colon));
        if (entry.empty()) {
            entry = ".";
        }
        if (executable(entry + "/" + word)) {
            return true;
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace dos::printer
