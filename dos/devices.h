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
    // "file:line: text"
    DeviceConfigError(const std::string& file, int line, const std::string& text);
    // A devices.cfg that cannot be read at all: "file: reason".
    DeviceConfigError(const std::string& file, const std::string& reason);
};

// DOS form of a host path under one of the drives ("C:\HOME\OFFICE"), "" when under none. The
// drive whose directory holds the path most closely wins (C: on a tie, else the lowest letter).
std::string hostToDos(const std::map<char, std::filesystem::path>& drives,
                      const std::filesystem::path& host);
// A host PATH ("/usr/bin:/bin") in DOS form over the drives ("C:\USR\BIN;C:\BIN"); entries
// under no drive, empty and relative entries are left out.
std::string dosPathFromHost(const std::map<char, std::filesystem::path>& drives,
                            std::string_view hostPath);

// Parses the text of a devices.cfg over the defaults; throws DeviceConfigError.
DeviceConfig parseDeviceConfig(std::string_view text, const std::string& fileName,
                               std::string_view hostPath);

// Reads devices.cfg from dir (defaults when there is none); the name is found without regard to
// case. Relative drive directories are taken from dir. hostPath null: getenv("PATH").
// A file that exists but cannot be read throws DeviceConfigError too.
DeviceConfig loadDeviceConfig(const std::filesystem::path& dir, const char* hostPath = nullptr);

// For the program entry: loads devices.cfg from the working directory; on a bad line writes
// "file:line: text" to standard error and exits with status 2.
DeviceConfig loadDeviceConfigOrExit();

}  // namespace dos
