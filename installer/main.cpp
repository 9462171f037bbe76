// placo: the installer. "placo SETUP" runs the configuration editor, "placo" the installation;
// --help and --version say what it is.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dos/devices.h"
#include "dos/filesystem.h"
#include "dos/program_output.h"
#include "dos/terminal_check.h"
#include "dos/terminal_console.h"
#include "installer/command_tail.h"
#include "installer/run.h"

namespace {

constexpr const char* kUsage =
    "Usage: placo [SETUP]\n"
    "       placo -h | --help | --version\n"
    "Installs the files listed in placoset.cfg of the current directory into a\n"
    "directory the user chooses. With SETUP, asks the author of an installation for\n"
    "its parameters and writes placoset.CFG. devices.cfg there maps drives.\n";

// A run on the terminal; an exception that leaves it is reported by main.
placo::RunResult runPlaco(const std::vector<std::string>& args) {
    // The terminal first: a terminal that cannot be used touches nothing of the directory.
    if (const auto problem = dos::terminalProblem()) {
        return {2, *problem};
    }
    dos::DeviceConfig config = dos::loadDeviceConfigOrExit("placo");
    dos::FileSystem fs(config, std::filesystem::current_path());
    dos::setFiles(&fs);
    placo::RunResult result;
    {
        dos::TerminalConsole console(config.sound, 2);
        dos::setConsole(&console);
        try {
            result = placo::Run(placo::CommandTail(args));
        } catch (...) {
            dos::setConsole(nullptr);
            throw;
        }
        dos::setConsole(nullptr);
    }
    dos::setFiles(nullptr);
    return result;
}

}  // namespace

// No exception leaves the program: the terminal is given back on the way out and what failed
// is reported in one line.
int main(int argc, char** argv) {
    // A write that finds no reader (a printer FIFO, a pipe) fails with EPIPE and is reported as
    // such: the program never ends from a write.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        return dos::printToStdout("placo", kUsage);
    }
    if (args.size() == 1 && args[0] == "--version") {
        return dos::printToStdout("placo", "placo " KORVANE_VERSION "\n");
    }
    // The words of the command tail go to the installation as DOS gave them; an option of
    // this machine's kind is none of them.
    for (const std::string& a : args) {
        if (a == "-h" || a == "--help" || a == "--version") {
            return dos::commandLineError("placo", a + " stands alone");
        }
        if (a.size() > 1 && a[0] == '-') {
            return dos::commandLineError("placo", "unknown option '" + a + "'");
        }
    }
    placo::RunResult result;
    try {
        result = runPlaco(args);
    } catch (const std::exception& e) {
        result = {1, e.what()};
    } catch (...) {
        result = {1, "ended by an unknown failure"};
    }
    dos::setConsole(nullptr);
    dos::setFiles(nullptr);
    if (!result.report.empty()) {
        std::fprintf(stderr, "placo: %s\n", dos::oneLine(result.report).c_str());
    }
    return result.status;
}
