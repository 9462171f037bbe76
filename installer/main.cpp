// placo: the installer.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/devices.h"
#include "dos/filesystem.h"
#include "installer/command_tail.h"
#include "installer/run.h"

int main(int argc, char** argv) {
    dos::DeviceConfig config = dos::loadDeviceConfigOrExit();
    if (!dos::haveTerminal()) {
        std::cerr << "placo: standard input and output must be a terminal\n";
        return 2;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    placo::RunResult result;
    try {
        dos::FileSystem fs(config, std::filesystem::current_path());
        dos::setFiles(&fs);
        {
            dos::TerminalConsole console(config.sound, 2);
            dos::setConsole(&console);
            try {
                result = placo::Run(placo::CommandTail(args));
            } catch (const std::exception& e) {
                result = {1, e.what()};
            }
            dos::setConsole(nullptr);
        }
        dos::setFiles(nullptr);
    } catch (const std::exception& e) {
        result = {1, e.what()};
    }
    if (!result.report.empty()) {
        std::cerr << "placo: " << result.report << "\n";
    }
    return result.status;
}
