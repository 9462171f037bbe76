// korvane: the courier office's forms program. Started in its data directory; reads no
// arguments.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/form_links.h"
#include "app/startup.h"
#include "core/data_dir_lock.h"
#include "dos/console.h"
#include "dos/devices.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"
#include "dos/printer.h"
#include "toolkit/toolkit.h"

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

    // A save killed in the middle leaves its temporary beside the file; the old file is whole.
    dos::fsutil::removeLeftoverTemporaries(dataDir);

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
        app::connectForms();
        app::startUp();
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
