// devices.cfg: the drive letters, printer ports, sound and DOS PATH of this machine.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dos {

struct DeviceConfig {
    std::map<char, std::filesystem::path> drives;  // 'C' -> "/"; letters upper case
    std::array<std::string, 3> lpt;  // "file:LPT1.PRN", "pipe:...", "device:...", "pdf:DIR"
    bool sound = true;               // SOUND = bell (true) or off
    std::string dosPath;             // "C:\DOS;C:\WINDOWS"

    // The defaults without a devices.cfg; hostPath is the process PATH turned into DOS form.
    static DeviceConfig defaults(std::string_view hostPath);
};

// A printer port's target as devices.cfg gives it: "KIND:ARGUMENT OPTIONS". The options are
// the trailing words of the form feed=tray|sheets and paper=letter|a4 (case blind); every
// word before them belongs to the argument, so a pipe command keeps its own words. A command
// whose own last word looks like an option ends with ";" or has that word quoted.
struct PrinterTarget {
    enum class Kind { File, Pipe, Device, Pdf };
    enum class Feed { Sheets, Tray };  // hand-fed single sheets, or a printer that feeds itself
    enum class Paper { Letter, A4 };

    Kind kind = Kind::File;
    std::string arg;              // the path, the command or the directory
    Feed feed = Feed::Sheets;     // pdf: Tray unless feed=sheets is given
    Paper paper = Paper::Letter;  // pdf: only
};

// nullopt when the text is no target: an unknown kind, nothing after the colon, an option with
// an unknown value or given twice, or paper= on a target that is not pdf:.
std::optional<PrinterTarget> parsePrinterTarget(std::string_view text);

// A line of devices.cfg that cannot be understood.
class DeviceConfigError : public std::runtime_error {
  public:
    // "file:line: reason: text", the reason saying what is wrong with the line.
    DeviceConfigError(const std::string& file, int line, const std::string& reason,
                      const std::string& text);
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

// Parses the text of a devices.cfg over the defaults; throws DeviceConfigError. Lines end in
// CR LF, LF or a lone CR; a DOS end-of-file byte (Ctrl+Z) ends the text.
DeviceConfig parseDeviceConfig(std::string_view text, const std::string& fileName,
                               std::string_view hostPath);

// Reads devices.cfg from dir (defaults when there is none); the name is found without regard to
// case. Relative drive directories are taken from dir. hostPath null: getenv("PATH").
// A file that exists but cannot be read throws DeviceConfigError too.
DeviceConfig loadDeviceConfig(const std::filesystem::path& dir, const char* hostPath = nullptr);

// For the program entry: loads devices.cfg from the working directory; on a bad line writes
// "program: file:line: reason: text" to standard error and exits with status 2.
DeviceConfig loadDeviceConfigOrExit(std::string_view program);

}  // namespace dos
