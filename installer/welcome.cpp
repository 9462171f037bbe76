/*
 * Paints one of two welcome screens, has the installer screen drawn on the other page, and then
 * asks whether to go on. Both entry points share the frame, the hidden drawing and the key check,
 * and differ in their text and in the existing-directory one storing the origin directory in the
 * state. The answer is read last, so the installer screen is already drawn when the operator
 * decides. Refusal leaves by exception, and a normal return means go on.
 */
#include "installer/welcome.h"

#include <array>
#include <string_view>

#include "dos/console.h"
#include "dos/filesystem.h"
#include "installer/installer_screen.h"
#include "installer/maker.h"
#include "installer/screen.h"

namespace placo {

namespace {

constexpr std::array<std::string_view, 8> kNewDirectoryText = {
    "This installation program will copy the  necessary files",
    "to the new destination drive/directory  you specify.  It",
    "will create the specified directory for you.  If  any of",
    "the program files are missing,  you  will  get  an error",
    "message and the installation will  be  terminated.  Also",
    "if the directory  already  exists,  you  will be advised,",
    "and may choose a new drive/directory. Be sure to specify",
    "a valid drive AND directory name if not using the default.",
};

constexpr std::array<std::string_view, 7> kExistingDirectoryText = {
    "This installation program will copy the  necessary files",
    "to the existing destination drive/directory you specify.",
    "If the directory does not exist on the  specified drive,",
    "you will get an error message,  and may enter  corrected",
    "information.  If any of the program files  are  missing,",
    "you will get an error message, and the installation will",
    "be terminated.",
};

// How long a message that the next step overwrites stays on the screen, so that it is seen.
constexpr int kPassingMessageMs = 500;

void DrawFrameAndTitle() {
    Repeat(1, 1, 178, 80, 4, 7);
    FillBlock(1, 1, 25, 1, 178, 4, 7);
    FillBlock(1, 80, 25, 80, 178, 4, 7);
    Repeat(25, 1, 178, 80, 4, 7);
    Print(2, 28, kMakerNotice, 0, 7);
    Print(3, 35, "PLACO", 0, 7);
}

// "One Moment..." while the installer screen is drawn on page 0, then blotted out.
void BuildInstallerScreenBehind(const InstallerConfig& config) {
    dos::Console& con = dos::console();
    Print(22, 35, "One Moment...", 30, 7);
    Pause(kPassingMessageMs);
    con.setActivePage(0);
    DrawInstallerScreen(config);
    // Back to page 1 before the blotting, which would otherwise land on the installer screen just
    // drawn.
    con.setActivePage(1);
    // Colour 7 on 7 hides whatever is written; 15 columns from 35 reach 49, past the 13-character
    // message, which ends at 47.
    Repeat(22, 35, 219, 15, 7, 7);
}

// Takes a single key; anything but N or n, Enter included, counts as yes.
void EndOnNo() {
    int key = WaitKey();
    if (key == 'N' || key == 'n') {
        throw EndProgram(0);
    }
}

}  // namespace

void ShowNewDirectoryWelcome(InstallerState& state) {
    DrawFrameAndTitle();
    for (std::size_t i = 0; i < kNewDirectoryText.size(); ++i) {
        Print(8 + static_cast<int>(i), 13, kNewDirectoryText[i], 4, 7);
    }
    Print(20, 5, "Continue installation...(Y/n)?:", 4, 7);
    BuildInstallerScreenBehind(state.config);
    EndOnNo();
}

void ShowExistingDirectoryWelcome(InstallerState& state) {
    DrawFrameAndTitle();
    for (std::size_t i = 0; i < kExistingDirectoryText.size(); ++i) {
        // Seven lines fill rows 8 to 14, which leaves row 15 free for the wait notice.
        Print(8 + static_cast<int>(i), 13, kExistingDirectoryText[i], 4, 7);
    }
    Print(15, 16, "***", 4, 7);
    Print(15, 60, "***", 4, 7);
    Print(15, 19, " Please wait, getting system information ", 30, 0);
    Pause(kPassingMessageMs);
    state.Origin = dos::files().currentDirectory();
    // Clears the whole notice: 3 stars, 41 characters of text and 3 stars make 47 columns, 16 to
    // 62.
    Blank(15, 16, 47, 0, 7);
    Print(18, 23, "Origin Drive/Directory:  " + state.Origin, 0, 7);
    BuildInstallerScreenBehind(state.config);
    Print(22, 5, "Continue..(Y/n):", 4, 7);
    EndOnNo();
}

}  // namespace placo
