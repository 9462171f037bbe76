#include "utilities/setup.h"

#include <string>

#include "boxes/form_links.h"
#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/office_lock.h"
#include "core/settings_file.h"
#include "dos/error.h"

namespace {

// What the operator is told when korv.cfg cannot be written.
void ReportWriteError(const dos::DosError& e) {
    const std::string drive = core::driveOfError(e);
    if (e.kind() == dos::ErrorKind::DiskFull) {
        boxes::ShowDiskFull(drive);
    } else {
        boxes::ShowDriveError(drive);
    }
}

}  // namespace

Setup::Setup() : Form("Setup", "Setup", {3, 15, 17, 41}) {
    Text1.SetBorder(true);
    Savebutton.Click = [this] { Savebutton_Click(); };
    Exitbutton.Click = [this] { Exitbutton_Click(); };
    Text1.KeyPress = [this](int& key) { Text1_KeyPress(key); };
}

void Setup::Form_Load() {
    const std::string& port = core::appState().PrinterPort;
    if (port == "LPT1") {
        lpt1choice.SetValue(true);
    } else if (port == "LPT2") {
        LPT2choice.SetValue(true);
    } else if (port == "LPT3") {
        LPT3choice.SetValue(true);
    }
}

void Setup::Text1_KeyPress(int& key) {
    // Backspace always works; Tab still leaves the box.
    if (key == 8 || key == 9) {
        return;
    }
    // A double quote would end the name early when korv.cfg is read back.
    if (Text1.Text().size() >= kMaxNameLength || key == '"') {
        tk::beep();
        key = 0;
    }
}

void Setup::Savebutton_Click() {
    core::AppState& app = core::appState();
    std::string port = app.PrinterPort;
    if (lpt1choice.Value()) {
        port = "LPT1";
    } else if (LPT2choice.Value()) {
        port = "LPT2";
    } else if (LPT3choice.Value()) {
        port = "LPT3";
    }
    const std::string name = Text1.Text();
    bool written = false;
    boxes::RunAsOfficeWork(core::OfficeWork::Setup, [&] {
        try {
            core::SettingsFile::write({name, port});
            written = true;
        } catch (const dos::DosError& e) {
            // The old korv.cfg is still whole; the operator may try again or leave.
            ReportWriteError(e);
        }
    });
    if (!written) {
        return;
    }
    app.PrinterPort = port;
    if (!name.empty()) {
        boxes::MainScreen& main = boxes::mainScreen();
        main.SetCompanyName(name);
        main.ShowCompanyBanner();
    }
    Unload();
}

void Setup::Exitbutton_Click() {
    Unload();
}
