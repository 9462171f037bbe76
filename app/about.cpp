#include "app/about.h"

#include <cstdio>

#include "boxes/form_links.h"
#include "core/app_state.h"
#include "core/settings_file.h"
#include "dos/clock.h"
#include "jobs/main_form.h"

namespace {}  // namespace

// The box is two rows taller than its ten-row design so that the button row lies inside the
// border.
About::About() : Form("About", "About", {8, 20, 12, 39}) {
    Command1.Click = [this] { Command1_Click(); };
}

void About::Form_Load() {
    core::AppState& app = core::appState();
    std::string companyName;
    const core::SettingsFile::Result settings = core::SettingsFile::read();
    switch (settings.status) {
        case core::SettingsFile::Status::Missing:
            companyName = core::kDefaultCompanyName;
            app.PrinterPort = core::kDefaultPrinterPort;
            tk::MsgBox("No Setup 'KORV.CFG' file found", tk::MbOk, "Message");
            break;
        case core::SettingsFile::Status::Ok:
            companyName = settings.values.CompanyName;
            app.PrinterPort = settings.values.PrinterPort;
            // The first touch of the main form loads it (and opens the day's job file).
            boxes::mainScreen().ShowCompanyBanner();
            break;
        case core::SettingsFile::Status::Corrupted:
            tk::MsgBox("Setup file corrupted", tk::MbOk, "Message");
            companyName = core::kDefaultCompanyName;
            app.PrinterPort = core::kDefaultPrinterPort;
            break;
    }
    tk::screen().titleBarBackColor = 1;
    boxes::mainScreen().SetCompanyName(companyName);
    Label6.SetCaption("System Date: " + dos::dateText());
    tk::beep();
    app.NewJobFlag = 1;
}

void About::Command1_Click() {
    tk::form<Korv2>().Show();
    Unload();
}
