/*
 * Drives a run from the first screen to its exit status. Run prepares two console pages and hands
 * over to the editor or to Install, neither of which returns. Every normal end is an EndProgram
 * thrown from some depth and turned into a RunResult in Run. Install loops over prompt, form check
 * and copy stage, sharing one InstallerState, until a pass ends the run.
 */
#include "installer/run.h"

#include "dos/basic.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "installer/button_box.h"
#include "installer/closing_screen.h"
#include "installer/command_tail.h"
#include "installer/config.h"
#include "installer/copy_stage.h"
#include "installer/editor.h"
#include "installer/enter_directory.h"
#include "installer/failure.h"
#include "installer/installer_screen.h"
#include "installer/path_update.h"
#include "installer/screen.h"
#include "installer/state.h"
#include "installer/welcome.h"

namespace placo {

namespace {

[[noreturn]] void ConfigMissing() {
    // Foreground 20 is colour 4 blinking (16 + 4).
    Print(15, 17, "PLACOSET.CFG file missing, cannot proceed", 20, 7);
    Print(20, 30, "Press Any Key", 0, 7);
    WaitKey();
    throw EndProgram(1, "placoset.cfg is missing or empty");
}

void ShowWelcome(InstallerState& state) {
    const std::string& mode = state.config.TargetMode;
    if (mode == "E") {
        ShowExistingDirectoryWelcome(state);
    } else if (mode == "N") {
        ShowNewDirectoryWelcome(state);
    } else {
        // No welcome fits an unknown mode; the destination prompt still needs its screen.
        dos::console().setActivePage(0);
        // Run left page 1 as the page being written, so page 0 is selected first; Install then
        // shows that page.
        DrawInstallerScreen(state.config);
    }
}

// The destination prompt: the default shown, a destination read, and the destination set.
void PromptDestination(InstallerState& state) {
    Blank(8, 39, 30, 15, 5);
    Blank(10, 39, 30, 15, 5);
    Print(8, 39, state.config.DefaultDirectory, 14, 5);
    state.Destination = EnterDirectory();
    // Enter on an empty entry accepts the default, which then passes the same form check as a
    // typed one.
    if (state.Destination.empty()) {
        state.Destination = state.config.DefaultDirectory;
    }
    Blank(8, 38, 32, 15, 5);
    state.Destination = dos::basic::upper(state.Destination);
    Print(8, 39, state.Destination, 15, 5);
}

// A destination is a drive letter, a colon and a backslash, then the path.
bool WellFormed(const std::string& destination) {
    // The size test comes first so that the two indexes exist: "C:\" passes, "C:" is refused.
    return destination.size() >= 3 && destination[1] == ':' && destination[2] == '\\';
}

void RefuseForm(InstallerState& state) {
    state.boxLines = {};
    state.boxLines[0] = "Please format name as in";
    state.boxLines[1] = "default name above.";
    state.BoxAnswer =
        ShowButtonBox(state.boxLines, 13, 16, 15, 4, 0, ButtonKind::Ok, BoxShadow::Drawn);
    state.Destination.clear();
    // Puts columns 10 to 69 of rows 21 and 22 back to the desk's colour 1.
    Repeat(21, 10, 219, 60, 1, 1);
    Blank(22, 10, 60, 1, 1);
    Blank(10, 39, 25, 1, 5);
}

[[noreturn]] void Install() {
    dos::Console& con = dos::console();
    dos::FileSystem& fs = dos::files();
    if (!InstallerConfigPresent(fs)) {
        ConfigMissing();
    }
    InstallerState state;
    state.config = ReadInstallerConfig(fs);
    ShowWelcome(state);
    // The prompt draws on the active page, so both pages must be 0 before the loop starts.
    con.setVisualPage(0);
    con.setActivePage(0);

    for (;;) {
        PromptDestination(state);
        if (!WellFormed(state.Destination)) {
            RefuseForm(state);
            continue;
        }
        // Only DosError is caught here; EndProgram is not derived from it and passes through to
        // Run.
        try {
            if (RunCopyStage(state) == StageEnd::BackToPrompt) {
                continue;
            }
            if (state.config.AddToPath == "Y") {
                if (!state.ProgramDestination.empty()) {
                    state.Destination = state.ProgramDestination;
                }
                // This call never returns, so the closing screen below is reached only when
                // AddToPath is not "Y".
                UpdatePath(state);
            }
        } catch (const dos::DosError& e) {
            // For an error outside the four classes this throws EndProgram, and the redraw below
            // is skipped.
            HandleFailure(state, e);
            // A copy or the PATH screens may have taken over the panel: the prompt comes back
            // on a whole installer screen.
            DrawInstallerScreen(state.config);
            continue;
        }
        ShowClosingScreen();
        throw EndProgram(0);
    }
}

}  // namespace

RunResult Run(std::string_view commandTail) {
    dos::Console& con = dos::console();
    if (con.pageCount() < 2) {
        con.setPageCount(2);
    }
    // Page 1 is both written and shown at first, so the missing-file message appears there while
    // page 0 is still unused.
    con.setActivePage(1);
    con.setVisualPage(1);
    con.showCursor(false);
    try {
        if (IsSetupTail(commandTail)) {
            RunConfigEditor();
        }
        dos::Cell cell;
        cell.fg = 4;
        cell.bg = 7;
        con.clear(cell);
        Install();
    } catch (const EndProgram& end) {
        // This is the only return: both calls above end by throwing, and any other exception goes
        // on to the caller.
        return {end.status(), end.report()};
    }
}

}  // namespace placo
