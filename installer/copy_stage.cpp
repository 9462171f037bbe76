#include "installer/copy_stage.h"

#include <filesystem>
#include <system_error>

#include "dos/basic.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "installer/button_box.h"
#include "installer/screen.h"

namespace placo {

namespace {

constexpr std::string_view kRuntimeLibrary = "VBRUN200.DLL";

// The same host directory or file under two DOS names (drives may map the same place).
bool SamePlace(std::string_view a, std::string_view b) {
    try {
        std::error_code ec;
        dos::FileSystem& fs = dos::files();
        bool same = std::filesystem::equivalent(fs.resolve(a), fs.resolve(b), ec);
        return !ec && same;
    } catch (const dos::DosError&) {
        return false;
    }
}

// Existing-directory checks. False when the user is sent back to the prompt.
bool CheckExistingDirectory(InstallerState& state) {
    dos::Console& con = dos::console();
    if (dos::basic::upper(state.Origin) == dos::basic::upper(state.Destination) ||
        SamePlace(state.Origin, state.Destination)) {
        con.setCursor(22, 20);
        Bell();
        Print(22, 20, " Origin and destination cannot be the same. ", 14, 0);
        WaitKeyFor(5000);
        return false;
    }
    dos::FileSystem& fs = dos::files();
    fs.changeDirectory(state.Destination);
    fs.changeDirectory(state.Origin);
    return true;
}

void MakeNewDirectory(const InstallerState& state) {
    if (!DosDiskCanHold(LastLevel(state.Destination))) {
        throw dos::DosError(dos::ErrorKind::PathFileAccess,
                            state.Destination + ": not a name a DOS disk can hold",
                            dos::files().driveOf(state.Destination));
    }
    try {
        dos::files().makeDirectory(state.Destination);
    } catch (const dos::DosError& e) {
        // A directory or file of that name is there already: access refused, as DOS says it.
        if (e.kind() == dos::ErrorKind::FileAlreadyExists) {
            throw dos::DosError(dos::ErrorKind::PathFileAccess, e.what(), e.drive());
        }
        throw;
    }
}

// Every name must be a plain file name before anything is looked at or copied.
void CheckNames(const InstallerConfig& config) {
    for (int i = 1; i <= config.FileCount; ++i) {
        std::string name = FileNameAt(config, i);
        if (!IsPlainFileName(name)) {
            throw dos::DosError(dos::ErrorKind::BadFileName, "file " + std::to_string(i) +
                                                                 " of the list, \"" + name +
                                                                 "\", is not a plain file name");
        }
    }
}

// Every file must be present with at least one byte; else the missing-file box ends the run.
void CheckPresence(InstallerState& state) {
    dos::FileSystem& fs = dos::files();
    for (int i = 1; i <= state.config.FileCount; ++i) {
        std::string name = FileNameAt(state.config, i);
        if (fs.exists(name) && fs.fileSize(name) >= 1) {
            continue;
        }
        state.boxLines = {};
        state.boxLines[0] = "ERROR! " + name + " is missing";
        state.boxLines[1] = "Installation cannot be completed.";
        state.BoxAnswer =
            ShowButtonBox(state.boxLines, 8, 11, 15, 4, 0, ButtonKind::Ok, BoxShadow::Drawn);
        throw EndProgram(1, name + " is missing; installation cannot be completed");
    }
}

// Copies one file and makes sure it arrived whole (read back from the disk through the file
// written); a failure names the file. A file of that name already there is replaced only by a
// whole copy, a link there is replaced itself (what it names is never written), and anything
// that is not a regular file is left alone (see dos::FileSystem::copy).
void CopyOne(const std::string& name, const std::string& destination) {
    dos::FileSystem& fs = dos::files();
    std::string target = InDirectory(destination, name);
    std::string what = "copying " + name + " to " + destination;
    try {
        if (SamePlace(name, target)) {
            return;  // already there: copying a file onto itself would empty it
        }
        fs.copy(name, target, dos::FileSystem::CopyCheck::ReadBack);
    } catch (const dos::DosError& e) {
        if (e.kind() == dos::ErrorKind::DeviceIO) {
            throw dos::DosError(e.kind(), what + ": the copy is incomplete", e.drive());
        }
        throw dos::DosError(e.kind(), what, e.drive());
    }
}

void DrawProgressBox() {
    FillBlock(10, 28, 12, 52, 219, 5, 0);
    Repeat(10, 29, 205, 23, 15, 7);
    Repeat(12, 29, 205, 23, 15, 7);
    Put(10, 28, 201, 15, 7);
    Put(10, 52, 187, 15, 7);
    Put(12, 28, 200, 15, 7);
    Put(12, 52, 188, 15, 7);
    Put(11, 28, 186, 15, 7);
    Put(11, 52, 186, 15, 7);
    Repeat(11, 29, 177, 23, 7, 0);
    Repeat(11, 53, 177, 2, 8, 0);
    Repeat(12, 53, 177, 2, 8, 0);
    Repeat(13, 29, 177, 26, 8, 0);
}

int PercentAt(int col, int shown) {
    switch (col) {
        case 32:
            return 10;
        case 34:
            return 20;
        case 36:
            return 30;
        case 38:
            return 40;
        case 40:
            return 50;
        case 42:
            return 60;
        case 44:
            return 70;
        case 46:
            return 80;
        case 48:
            return 90;
        case 51:
            return 100;
        default:
            return shown;
    }
}

void RunProgressBar() {
    int percent = 10;
    DrawProgressBox();
    for (int col = 29; col <= 51; ++col) {
        Put(11, col, 219, 14, 0);
        percent = PercentAt(col, percent);
        Print(10, 39, dos::basic::printNumber(static_cast<long long>(percent)), 14, 7);
        Print(10, 43, "%", 14, 7);
        Pause(12);
    }
    Pause(10);
}

void CopyFiles(InstallerState& state) {
    dos::Console& con = dos::console();
    // A copy killed outright by an earlier run left its temporary file behind.
    dos::files().removeStaleTemporaries(state.Destination);
    Blank(13, 15, 55, 15, 5);
    Blank(14, 15, 55, 15, 5);
    Blank(16, 21, 49, 15, 5);
    Repeat(18, 26, 205, 35, 7, 5);
    for (int i = 1; i <= state.config.FileCount; ++i) {
        std::string name = FileNameAt(state.config, i);
        Blank(16, 21, 49, 15, 5);
        Print(16, 21, "Copying " + name + " to " + state.Destination, 15, 5);
        con.setCursor(16, 21);
        CopyOne(name, state.Destination);
        RunProgressBar();
    }
    Blank(16, 21, 49, 15, 5);
}

// The offer of the VBRUN200.DLL pass. True when accepted (back to the prompt).
bool OfferRuntimePass(InstallerState& state) {
    InstallerConfig& config = state.config;
    if (config.InstallRuntime != "Y" || state.RuntimePass) {
        return false;
    }
    state.boxLines = {};
    state.boxLines[1] = "Install to run in Windows?";
    state.boxLines[2] = "If so, you will now install";
    state.boxLines[3] = "the file VBRUN200.DLL. It MUST";
    state.boxLines[4] = "be in the Directory where Windows is.";
    state.BoxAnswer =
        ShowButtonBox(state.boxLines, 8, 15, 15, 3, 0, ButtonKind::YesNo, BoxShadow::Drawn);
    if (state.BoxAnswer != 'Y') {
        return false;
    }
    state.ProgramDestination = state.Destination;
    state.Origin = dos::files().currentDirectory();
    state.Destination.clear();
    config.FileCount = 1;
    config.DefaultDirectory = "C:\\WINDOWS";
    config.TargetMode = "E";
    if (config.FileNames.empty()) {
        config.FileNames.emplace_back(kRuntimeLibrary);
    } else {
        config.FileNames[0] = kRuntimeLibrary;
    }
    FillBlock(10, 28, 13, 57, 219, 5, 0);
    Print(10, 35, "Or: ", 15, 5);
    Print(13, 15, "Press Enter to install to default drive/directory, or", 11, 5);
    Print(14, 15, "           specify different drive/directory. ", 11, 5);
    Print(18, 26, "Press Tab key to clear your entry", 7, 5);
    state.RuntimePass = true;
    return true;
}

}  // namespace

std::string_view LastLevel(std::string_view path) {
    const std::size_t end = path.find_last_not_of("\\/");
    if (end == std::string_view::npos) {
        return {};
    }
    path = path.substr(0, end + 1);
    const std::size_t start = path.find_last_of("\\/:");
    return start == std::string_view::npos ? path : path.substr(start + 1);
}

bool DosDiskCanHold(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 ||
        ext.find('.') != std::string_view::npos) {
        return false;
    }
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == 127 ||
            std::string_view("\"*+,/:;<=>?[\\]|").find(ch) != std::string_view::npos) {
            return false;
        }
    }
    // A device's name is the device wherever it stands, with any extension.
    const std::string device = dos::basic::upper(base);
    for (std::string_view reserved :
         {"NUL", "CON", "PRN", "AUX", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"}) {
        if (device == reserved) {
            return false;
        }
    }
    return true;
}

std::string FileNameAt(const InstallerConfig& config, int i) {
    if (i < 1 || static_cast<std::size_t>(i) > config.FileNames.size()) {
        return {};
    }
    return config.FileNames[static_cast<std::size_t>(i) - 1];
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

std::string InDirectory(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (path.empty() || (path.back() != '\\' && path.back() != ':')) {
        path += '\\';
    }
    path += name;
    return path;
}

StageEnd RunCopyStage(InstallerState& state) {
    const std::string& mode = state.config.TargetMode;
    if (mode == "E") {
        if (!CheckExistingDirectory(state)) {
            return StageEnd::BackToPrompt;
        }
    } else if (mode == "N") {
        MakeNewDirectory(state);
    }
    CheckNames(state.config);
    CheckPresence(state);
    CopyFiles(state);
    if (OfferRuntimePass(state)) {
        return StageEnd::BackToPrompt;
    }
    Print(16, 25, " Installation complete...        ", 14, 5);
    Print(22, 7, " Press Any Key to leave installation program...", 30, 1);
    WaitKey();
    return StageEnd::Completed;
}

}  // namespace placo
