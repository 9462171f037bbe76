// korvane: the courier office's forms program. Started in its data directory; reads no
// arguments.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "billing/reports_menu.h"
#include "clients/wiring.h"
#include "core/data_dir_lock.h"
#include "core/startup.h"
#include "dos/console.h"
#include "dos/devices.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/printer.h"
#include "jobs/korv2.h"
#include "jobs/korv2_menu.h"
#include "toolkit/toolkit.h"
#include "utilities/wiring.h"

namespace {

// Connects the forms that reach each other through hooks: the main form's client list
// (Korv2::ShowClientList) and menus (Korv2::WireMenus), and the hidden calendar of the start
// (core::loadCalendarHidden). Each form folder sets its own here as it arrives.
void wireForms() {
    Korv2::WireMenus = [](Korv2& m) {
        WireKorv2Menus(m);
        m.billrept.Click = billing::PrintBillingReport;
        m.printenvmnu.Click = billing::PrintEnvelopes;
        m.Courreport.Click = billing::ShowCourierReport;
        for (tk::Menu* entry : {&m.billrept, &m.printenvmnu, &m.Courreport}) {
            entry->SetEnabled(true);
        }
    };
    clients::wireClientForms();
    utilities::wireUtilityForms();
}

}  // namespace

int main() {
    const dos::DeviceConfig config = dos::loadDeviceConfigOrExit();
    if (!dos::haveTerminal()) {
        std::fputs("korvane: standard input and output must be a terminal\n", stderr);
        return 2;
    }

    std::error_code ec;
    const std::filesystem::path dataDir = std::filesystem::current_path(ec);
    if (ec) {
        std::fprintf(stderr, "korvane: cannot find the data directory: %s\n", ec.message().c_str());
        return 1;
    }
    // One korvane per data directory, before any file of it is touched.
    const core::DataDirLock lock(dataDir);
    if (!lock.acquired()) {
        if (lock.heldElsewhere()) {
            std::fputs("korvane: the data directory is in use by another korvane\n", stderr);
        } else {
            std::fputs("korvane: cannot lock the data directory (is it writable?)\n", stderr);
        }
        return 1;
    }

    // The data directory must lie on a mapped drive: its DOS name is what the forms show.
    std::optional<dos::FileSystem> files;
    try {
        files.emplace(config, dataDir);
    } catch (const dos::DosError& e) {
        std::fprintf(stderr, "korvane: %s (see devices.cfg)\n", e.what());
        return 2;
    }
    dos::setFiles(&*files);
    dos::Printers printers(config, dataDir.string());
    dos::setPrinters(&printers);

    int status = 0;
    {
        dos::TerminalConsole console(config.sound);
        dos::setConsole(&console);
        wireForms();
        core::startUp();
        status = tk::run();
        tk::reset();
        dos::setConsole(nullptr);
    }
    dos::setPrinters(nullptr);
    dos::setFiles(nullptr);
    if (status == 0) {
        // The program leaves a plain, cleared screen behind, as it found the machine.
        std::fputs("\033[0m\033[H\033[2J", stdout);
        std::fflush(stdout);
    }
    return status;
}
