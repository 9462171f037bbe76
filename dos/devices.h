// devices.cfg: the drive letters, printer ports, sound and DOS PATH of this machine.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dos {

struct DeviceConfig {
    std::map<char, std::filesystem::path> drives;  // 'C' -> "/"; letters upper case
    std::array<std::string, 3> lpt;                // "file:LPT1.PRN", "pipe:...", "device:..."
    bool sound = true;                             // SOUND = bell (true) or off
    std::string dosPath;                           // "C:\DOS;C:\WINDOWS"

    // The defaults without a devices.cfg; hostPath is the process PATH turned into DOS form.
    static DeviceConfig defaults(std::string_view hostPath);
};

// A line of devices.cfg that cannot be understood.
class DeviceConfigError : public std::runtime_error {
public:
    DeviceConfigError(const std::string& file, int line, const std::string& text);
};

// Parses the text of a devices.cfg over the defaults; throws DeviceConfigError.
DeviceConfig parseDeviceConfig(std::string_view text, const std::string& fileName,
                               std::string_view hostPath);

// Reads devices.cfg from dir (defaults when there is none). hostPath defaults to getenv("PATH").
DeviceConfig loadDeviceConfig(const std::filesystem::path& dir);

// For the program entry: loads devices.cfg from the working directory; on a bad line writes
// "file:line: text" to standard error and exits with status 2.
DeviceConfig loadDeviceConfigOrExit();

}  // namespace dos
