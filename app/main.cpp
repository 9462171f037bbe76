// korvane: the courier office's forms program. Started in its data directory; reads no
// arguments but --help and --version.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/form_links.h"
#include "app/startup.h"
#include "boxes/please_wait.h"
#include "core/data_dir_lock.h"
#include "core/office_lock.h"
#include "dos/devices.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"
#include "dos/pdf_document.h"
#include "dos/printer.h"
#include "dos/program_output.h"
#include "dos/terminal_check.h"
#include "dos/terminal_console.h"
#include "toolkit/toolkit.h"

namespace {

constexpr const char* kUsage =
    "Usage: korvane [-h | --help | --version]\n"
    "The courier office's forms program. Start it in the office's data directory,\n"
    "which holds CLIENT.DAT, the day files (MM-DD-YY.KRV) and korv.cfg; devices.cfg\n"
    "there maps drives and printer ports. The help text is the directory's KORV.HLP,\n"
    "else the installed one. It takes no other arguments.\n";

// The program in its data directory; an exception that leaves it is reported by main.
int runKorvane() {
    // The terminal first: a terminal that cannot be used touches nothing of the directory.
    if (const auto problem = dos::terminalProblem()) {
        std::fprintf(stderr, "korvane: %s\n", problem->c_str());
        return 2;
    }
    const dos::DeviceConfig config = dos::loadDeviceConfigOrExit("korvane");

    std::error_code ec;
    const std::filesystem::path dataDir = std::filesystem::current_path(ec);
    if (ec) {
        std::fprintf(stderr, "korvane: cannot find the data directory: %s\n", ec.message().c_str());
        return 1;
    }
    // Several korvane share the directory where its file locks work; elsewhere (a share
    // mounted without lock support) one works at a time. Before any file of it is touched.
    const bool shared = core::Office::locksWork(dataDir);
    const core::DataDirLock lock(
        dataDir, shared ? core::DataDirLock::Mode::Shared : core::DataDirLock::Mode::Alone);
    if (!lock.acquired()) {
        if (lock.heldElsewhere()) {
            std::fputs("korvane: the data directory is in use by another korvane\n", stderr);
        } else {
            std::fputs("korvane: cannot lock the data directory (is it writable?)\n", stderr);
        }
        return 1;
    }

    std::optional<core::Office> office;
    if (shared) {
        try {
            office.emplace(dataDir);
        } catch (const dos::DosError& e) {
            std::fprintf(stderr, "korvane: %s\n", e.what());
            return 1;
        }
        core::setOffice(&*office);
    }

    // A save killed in the middle leaves its temporary beside the file (the old file is whole),
    // a print run to PDF its unfinished ".part" file: those of ended processes go. The saves
    // that replace files in the directory run as whole-office operations: while one runs on
    // another screen (perhaps on another machine, whose process ids mean nothing here) its
    // temporary is left alone.
    const auto removeLeftovers = [&dataDir, &config] {
        dos::fsutil::removeLeftoverTemporaries(dataDir);
        for (const std::string& text : config.lpt) {
            const auto target = dos::parsePrinterTarget(text);
            if (target && target->kind == dos::PrinterTarget::Kind::Pdf && !target->arg.empty()) {
                dos::fsutil::removeLeftoverTemporaries(dataDir / target->arg);
            }
        }
    };
    if (office) {
        office->whenNoWholeOfficeWork(removeLeftovers);
    } else {
        removeLeftovers();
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
    dos::PdfDocument::install();
    dos::Printers printers(config, dataDir.string());
    printers.setKeepPrinted(false);
    dos::setPrinters(&printers);

    int status = 0;
    {
        dos::TerminalConsole console(config.sound);
        dos::setConsole(&console);
        boxes::PleaseWaitLockWait lockWait;
        core::setLockWait(&lockWait);
        try {
            app::connectForms();
            app::startUp(!shared);
            status = tk::run();
        } catch (...) {
            // The forms go while the console and files they use are there; main reports it.
            tk::reset();
            core::setLockWait(nullptr);
            dos::setConsole(nullptr);
            throw;
        }
        tk::reset();
        core::setLockWait(nullptr);
        dos::setConsole(nullptr);
    }
    dos::setPrinters(nullptr);
    dos::setFiles(nullptr);
    core::setOffice(nullptr);
    if (status == 0) {
        // The program leaves a plain, cleared screen behind, as it found the machine.
        std::fputs("\033[0m\033[H\033[2J", stdout);
        std::fflush(stdout);
    }
    return status;
}

}  // namespace

// No exception leaves the program: the console and the lock are given back on the way out
// and what failed is reported in one line.
int main(int argc, char** argv) {
    // A write that finds no reader (a printer FIFO, a pipe) fails with EPIPE and is reported as
    // such: the program never ends from a write.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string_view arg = argc == 2 ? argv[1] : "";
    if (arg == "-h" || arg == "--help") {
        return dos::printToStdout("korvane", kUsage);
    }
    if (arg == "--version") {
        return dos::printToStdout("korvane", "korvane " KORVANE_VERSION "\n");
    }
    if (argc > 2) {
        return dos::commandLineError("korvane",
                                     "takes one argument at most, not " + std::to_string(argc - 1));
    }
    if (argc == 2) {
        return dos::commandLineError("korvane", "unknown argument '" + std::string(arg) + "'");
    }
    try {
        return runKorvane();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane: %s\n", dos::oneLine(e.what()).c_str());
    } catch (...) {
        std::fputs("korvane: ended by an unknown failure\n", stderr);
    }
    dos::setConsole(nullptr);
    dos::setPrinters(nullptr);
    dos::setFiles(nullptr);
    return 1;
}
