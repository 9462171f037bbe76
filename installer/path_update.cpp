#include "installer/path_update.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>

#include "dos/basic.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/textfile.h"
#include "installer/screen.h"

namespace placo {

namespace {

constexpr std::size_t kMaxPath = 66;

// A cleared black screen with the red stripe on row 1; the cursor below it.
void StripedScreen() {
    dos::Console& con = dos::console();
    dos::Cell black;
    black.fg = 7;
    black.bg = 0;
    con.clear(black);
    Repeat(1, 1, 222, 80, 4, 0);
    con.setCursor(2, 1);
}

void TypeAt(int row, int col, std::string_view text, int fg) {
    dos::console().setCursor(row, col);
    Type(text, fg, 0);
}

void Line(std::string_view text, int fg) {
    Type(text, fg, 0);
    Type("\r\n", fg, 0);
}

[[noreturn]] void EndAfterKey() {
    WaitKey();
    throw EndProgram(0);
}

// The directory entry of the destination: the destination without its drive.
std::string DirectoryEntry(std::string_view destination) {
    return destination.size() > 2 ? std::string(destination.substr(2)) : std::string();
}

void Explain(const std::string& entry) {
    StripedScreen();
    Print(2, 1, "In order for this program to be accessible from all", 7, 0);
    Print(3, 1, "drives/directories, the " + entry + " directory SHOULD", 7, 0);
    Print(4, 1, "Be listed in your PATH statement. If you wish to add", 7, 0);
    Print(5, 1, entry + " to your PATH, then choose 'Y' below...", 7, 0);
}

// The drive whose root holds AUTOEXEC.BAT: the PATH's first two characters, a drive letter and
// a colon; anything else names no drive.
std::string AutoexecDrive(std::string_view currentPath) {
    std::string drive(currentPath.substr(0, 2));
    if (drive.size() != 2 || !std::isalpha(static_cast<unsigned char>(drive[0])) ||
        drive[1] != ':') {
        throw dos::DosError(dos::ErrorKind::DeviceUnavailable,
                            "the PATH does not start with a drive: " + drive);
    }
    return drive;
}

// The old file is kept as AUTOEXEC.XXX, and the new one is written under a temporary name and
// renamed over AUTOEXEC.BAT: at every moment AUTOEXEC.BAT is one whole file, the old one until
// the new one is complete on the disk, so the machine always starts with one.
void WriteAutoexec(std::string_view currentPath, std::string_view newPath) {
    dos::FileSystem& fs = dos::files();
    const std::string drive = AutoexecDrive(currentPath);
    const std::string autoexec = drive + "\\autoexec.bat";
    const std::string saved = drive + "\\AUTOEXEC.XXX";
    std::string oldText = fs.readAll(autoexec);
    struct stat st {};
    if (::lstat(fs.resolve(saved).c_str(), &st) == 0) {
        // As a rename onto it would: an AUTOEXEC.XXX of an earlier run (or anything else of
        // that name: a directory, a link) is never overwritten.
        throw dos::DosError(dos::ErrorKind::FileAlreadyExists, saved, drive[0]);
    }
    fs.removeStaleTemporaries(drive + "\\");
    fs.copy(autoexec, saved);
    fs.replaceAll(autoexec, RewriteAutoexec(oldText, newPath));
}

}  // namespace

std::string SuggestedPath(std::string_view currentPath, std::string_view destination) {
    std::string prefix(currentPath.substr(0, 2));
    if (currentPath.empty() || currentPath.back() != ';') {
        prefix = ";" + prefix;
    }
    return std::string(currentPath) + prefix + DirectoryEntry(destination) + ";";
}

std::string RewriteAutoexec(std::string_view oldText, std::string_view newPath) {
    dos::TextReader reader = dos::TextReader::fromBytes(std::string(oldText));
    dos::TextWriter writer;
    while (!reader.eof()) {
        std::string line = reader.readLine();
        if (dos::basic::upper(std::string_view(line).substr(0, 4)) == "PATH") {
            writer.line("PATH " + std::string(newPath));
        } else {
            writer.line(line);
        }
    }
    return writer.bytes();
}

void UpdatePath(InstallerState& state) {
    dos::Console& con = dos::console();
    std::string entry = DirectoryEntry(state.Destination);
    Explain(entry);

    std::string current = dos::files().config().dosPath;
    Print(10, 1, "Current Path: ", 7, 0);
    if (current.empty()) {
        Print(11, 1, "Your PATH is empty, so there is nothing to add the directory to:", 7, 0);
        Print(12, 1, "nothing is changed.", 7, 0);
        Print(14, 1, "Press Any key...", 14, 0);
        EndAfterKey();
    }
    TypeAt(11, 1, current, 7);

    if (current.find(entry) != std::string::npos) {
        StripedScreen();
        Line("", 15);
        Line("It appears that " + entry + " is already present in your PATH", 15);
        Line("so no change is required.", 15);
        Line("", 15);
        Line("Press Any key...", 14);
        EndAfterKey();
    }

    std::string suggested = SuggestedPath(current, state.Destination);
    Print(13, 1, "Suggested New Path: ", 7, 0);
    TypeAt(14, 1, current, 7);
    Type(std::string_view(suggested).substr(current.size()), 14, 0);

    Print(15, 1, "Change path now or not (y/N): ", 15, 0);
    int key = UpperKey(WaitKey());
    if (key >= 32 && key <= 255) {
        Put(15, 30, static_cast<std::uint8_t>(key), 15, 0);
    }
    con.setCursor(16, 1);

    if (key != 'Y') {
        StripedScreen();
        Line("Path not changed, therefore...", 15);
        Line("We suggest installing program into one of the directories", 15);
        Line("already in your PATH statement. ", 15);
        Line("", 15);
        Line("Press Any key...", 14);
        EndAfterKey();
    }

    if (suggested.size() > kMaxPath) {
        Line("", 14);
        Line(" You are only permitted 66 characters in your PATH, you would have", 14);
        Line(dos::basic::printNumber(static_cast<long long>(suggested.size())) +
                 "with this addition, change aborted. Place program in",
             14);
        Line(" a directory which is already in your path.", 14);
        Line("", 14);
        Line("Press Any key...", 14);
        EndAfterKey();
    }

    // Still in the colour of the consent prompt.
    Print(17, 1, "New path: ", 15, 0);
    TypeAt(18, 1, suggested, 15);

    WriteAutoexec(current, suggested);

    Print(20, 1, "New path will not take effect until computer is rebooted.", 15, 0);
    Print(21, 1, "Old AUTOEXEC.BAT file has been saved as AUTOEXEC.XXX", 15, 0);
    con.setCursor(22, 1);
    Line("", 15);
    Line("Press any key...", 14);
    EndAfterKey();
}

}  // namespace placo
