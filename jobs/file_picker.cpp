// The file picker: its load, the name box, the lists and the OK and Cancel buttons.
#include "jobs/file_picker.h"

#include "dos/dospath.h"

#include "boxes/messages.h"
#include "core/app_state.h"
#include "dos/basic.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/filesystem.h"

std::string shortDirectoryLabel(std::string_view dosPath) {
    if (dosPath.size() <= 30) {
        return std::string(dosPath);
    }
    const std::size_t cut = dosPath.rfind('\\');
    const std::string_view last = cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
    return std::string(dosPath.substr(0, 3)) + "...\\" + std::string(last);
}

Getfile::Getfile() : Form("Getfile", "Select a File", {0, 0, 21, 66}) {
    Text1.SetBorder(true);
    // Enter takes what the name box or the file list holds, Esc leaves without a choice.
    Command1.SetDefault(true);
    Command2.SetCancel(true);

    Text1.KeyPress = [this](int& key) { Text1_KeyPress(key); };
    Text1.Change = [this] { Text1_Change(); };
    File1.Click = [this] { File1_Click(); };
    File1.DblClick = [this] { File1_DblClick(); };
    Dir1.Click = [this] { Dir1_Click(); };
    Dir1.Change = [this] { Dir1_Change(); };
    Drive1.Change = [this] { Drive1_Change(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void Getfile::Form_Load() {
    core::AppState& app = core::appState();
    SetLeft((dos::Console::kCols - Width()) / 2);
    SetTop((dos::Console::kRows - Height()) / 2);

    // Open in the directory of the file chosen last; when it cannot be read any more (a
    // floppy taken out, a directory removed), in the working directory.
    bool placed = false;
    if (!app.PickedFile.empty()) {
        const std::size_t cut = app.PickedFile.rfind('\\');
        const std::string dir = cut == std::string::npos ? "" : app.PickedFile.substr(0, cut + 1);
        try {
            File1.SetFileName(dir + app.PickPattern);
            Dir1.SetPath(File1.Path());
            placed = true;
        } catch (const dos::DosError&) {
            placed = false;
        }
    }
    if (!placed) {
        const std::string here = dos::files().currentDirectory();
        try {
            Dir1.SetPath(here);
            File1.SetPath(here);
        } catch (const dos::DosError&) {
            tk::beep();
        }
    }

    File1.SetPattern(app.PickPattern);
    ShowDirectory();
    Text1.SetText(File1.Pattern());
    Text1.SelectAll();  // a typed name replaces the pattern
    PickState = ChangedDirectory;
    app.PickedFlag = 0;
}

void Getfile::ShowDirectory() {
    Label1.SetCaption(shortDirectoryLabel(Dir1.Path()));
}

void Getfile::Text1_KeyPress(int& key) {
    if (key >= 'a' && key <= 'z') {
        key -= 'a' - 'A';
    }
}

void Getfile::Text1_Change() {
    PickState = TypedName;
}

void Getfile::File1_Click() {
    if (applyingTypedName_) {
        return;  // the typed name stays what the operator typed
    }
    Text1.SetText(File1.FileName());
    PickState = ClickedFile;
}

void Getfile::File1_DblClick() {
    if (File1.FileName().empty()) {
        return;  // no file under the mouse: nothing to choose
    }
    core::AppState& app = core::appState();
    if (PickState != TypedName && !applyingTypedName_) {
        app.PickedFile = dos::joinDosPath(Dir1.Path(), Text1.Text());
    } else {
        app.PickedFile = dos::joinDosPath(File1.Path(), File1.FileName());
    }
    app.PickedFlag = tk::True;
    Hide();
}

void Getfile::Dir1_Click() {
    PickState = ChangedDirectory;
}

void Getfile::Dir1_Change() {
    ShowDirectory();
    try {
        File1.SetFileName(dos::joinDosPath(Dir1.Path(), File1.Pattern()));
    } catch (const dos::DosError&) {
        tk::beep();  // an unreadable directory lists no files
    }
    followingDirectory_ = true;
    try {
        Drive1.SetDrive(Dir1.Path());
    } catch (const dos::DosError&) {
        tk::beep();
    }
    followingDirectory_ = false;
    Text1.SetText(File1.Pattern());
    Text1.SelectAll();
    PickState = ChangedDirectory;
}

void Getfile::Drive1_Change() {
    if (followingDirectory_) {
        return;
    }
    try {
        Dir1.SetPath(Drive1.Drive());
        Text1.SetText(File1.Pattern());
        Text1.SelectAll();
        PickState = ChangedDirectory;
    } catch (const dos::DosError& e) {
        ReportDriveError(e.code());
        // The lists stay where they were, and so does the drive shown.
        followingDirectory_ = true;
        try {
            Drive1.SetDrive(Dir1.Path());
        } catch (const dos::DosError&) {
        }
        followingDirectory_ = false;
    }
}

void Getfile::ReportDriveError(int kind) {
    using dos::ErrorKind;
    switch (static_cast<ErrorKind>(kind)) {
        case ErrorKind::DeviceIO:
        case ErrorKind::BadFileName:
        case ErrorKind::DeviceUnavailable:
        case ErrorKind::DiskNotReady:
            boxes::ShowDriveError(dos::basic::upper(Drive1.Drive()));
            break;
        default:
            break;
    }
}

void Getfile::Command1_Click() {
    core::AppState& app = core::appState();
    switch (PickState) {
        case TypedName:
            TakeTypedName();
            break;
        case ChangedDirectory: {
            // Open the directory highlighted in the tree.
            const std::string before = Dir1.Path();
            if (Dir1.ListIndex() >= 0) {
                try {
                    Dir1.SetPath(Dir1.List(Dir1.ListIndex()));
                } catch (const dos::DosError&) {
                    tk::beep();
                }
            }
            if (Dir1.Path() == before) {
                Dir1_Change();  // a new path has run it already
            }
            break;
        }
        case ClickedFile:
            app.PickedFile = dos::joinDosPath(Dir1.Path(), Text1.Text());
            app.PickedFlag = tk::True;
            Unload();
            break;
        default:
            break;
    }
}

void Getfile::TakeTypedName() {
    core::AppState& app = core::appState();
    // The name of an existing file counts as a double-click on it; a directory, a drive or a
    // pattern moves the lists there.
    applyingTypedName_ = true;
    try {
        File1.SetFileName(Text1.Text());
    } catch (const dos::DosError&) {
        tk::beep();
    }
    applyingTypedName_ = false;
    if (app.PickedFlag == tk::True) {
        Unload();
        return;
    }
    try {
        Dir1.SetPath(File1.Path());
    } catch (const dos::DosError&) {
        tk::beep();
    }
}

void Getfile::Command2_Click() {
    Unload();
}
