/*
 * Asks for the settings of an installation and writes them to the configuration file.
 * RunConfigEditor fills one Answers through the four Ask steps, with AskCount ahead of AskNames
 * because the count sets how many names are requested, and hands it to WriteConfig once confirmed.
 * Its loop has no normal exit: the editor ends by throwing EndProgram, after saving, on an empty
 * file name or when the write fails.
 */
#include "installer/editor.h"

#include <vector>

#include "dos/basic.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/textfile.h"
#include "installer/config.h"
#include "installer/line_input.h"
#include "installer/screen.h"
#include "installer/state.h"

namespace placo {

namespace {

constexpr std::size_t kMaxText = 30;

struct Answers {
    // The text as typed is what gets written, while count only drives the checks: "3.4" counts as
    // 3, is saved as "3.4" and rounds to 3 again when read.
    std::string countLine;
    int count = 0;
    std::string directory;
    std::string programName;
    std::string runtime;
    std::vector<std::string> names;
    char subdirectory = 'N';
    char addToPath = 'N';
    char mode = 'E';
};

void Say(std::string_view text) {
    Type(text, 7, 0);
    Type("\r\n", 7, 0);
}

std::string Ask(std::string_view prompt) {
    Type(prompt, 7, 0);
    return ReadLine(7, 0);
}

// A single key, without echo, upper-cased.
int AskKey(std::string_view prompt) {
    Say(prompt);
    return UpperKey(WaitKey());
}

char YesNoKey(std::string_view prompt) {
    // Any key but Y, Enter included, means N; the result is then printed because the key itself
    // was not echoed.
    char answer = AskKey(prompt) == 'Y' ? 'Y' : 'N';
    Say(std::string_view(&answer, 1));
    return answer;
}

void AskCount(Answers& a) {
    for (;;) {
        Say("");
        a.countLine = Ask("How many files to install? ");
        try {
            a.count = ReadCount(a.countLine);
        } catch (const dos::DosError&) {
            a.count = 0;  // beyond the range of numbers (1E999): out of range like any other
        }
        // The rounded value is tested, so 50.5 passes as 50 and 0.5 is refused as 0.
        if (a.count >= 1 && a.count <= 50) {
            return;
        }
        Say("Number of files must be between 1 and 50");
    }
}

void AskSettings(Answers& a) {
    a.directory = Ask("Complete name of default destination path\\directory: ");
    while (a.directory.size() > kMaxText) {
        Bell();
        Say("Directory must be 30 characters or less...");
        a.directory = Ask("Complete name of default destination path\\directory: ");
    }
    a.programName = Ask("Program name: ");
    while (a.programName.size() > kMaxText) {
        Bell();
        a.programName = Ask("Program name: ");
    }
    a.runtime = dos::basic::upper(Ask("Also Install VBRUN200.DLL into Windows dir? "));
    // Only a single letter is accepted, because the installation compares this line with exactly
    // "Y".
    while (a.runtime != "Y" && a.runtime != "N") {
        Bell();
        a.runtime = dos::basic::upper(Ask("Also Install VBRUN200.DLL into Windows dir? "));
    }
}

void AskNames(Answers& a) {
    a.names.clear();
    for (int i = 1; i <= a.count; ++i) {
        for (;;) {
            Say("File number " + dos::basic::printNumber(static_cast<long long>(i)) + " Name: ");
            std::string name = ReadLine(7, 0);
            if (name.empty()) {
                // Ends the run with nothing written, since WriteConfig comes after all the
                // questions.
                throw EndProgram(0);
            }
            std::optional<std::string> refusal = CheckFileName(name);
            if (!refusal) {
                a.names.push_back(name);
                break;
            }
            Say(*refusal);
            Bell();
        }
    }
}

void AskChoices(Answers& a) {
    a.subdirectory = YesNoKey("Allow Installation to Subdirectory (y/N): ");
    a.addToPath = YesNoKey("Add destination directory to PATH (y/N): ");
    // Unlike the yes/no questions this one has no default, so it repeats until E or N is pressed.
    for (;;) {
        int key = AskKey("Install to Existing Directory or New Directory (E/N): ");
        if (key == 'E' || key == 'N') {
            a.mode = static_cast<char>(key);
            break;
        }
        Bell();
    }
    Say(std::string_view(&a.mode, 1));
}

void WriteConfig(const Answers& a) {
    dos::TextWriter writer;
    writer.line(a.countLine)
        .line(a.runtime)
        .line(a.programName)
        .line(a.directory)
        .line(std::string_view(&a.subdirectory, 1))
        .line(std::string_view(&a.addToPath, 1))
        .line(std::string_view(&a.mode, 1));
    for (const std::string& name : a.names) {
        writer.line(name);
    }
    try {
        writer.replace(dos::files(), kConfigWriteName);
    } catch (const dos::DosError& e) {
        std::string report =
            std::string(kConfigWriteName) + " could not be written: " + dos::errorText(e.kind());
        // Shown and held for a key before the throw, so that the user sees the reason while the
        // editor's screen is still up.
        Type(report + "\r\n", 12, 0);
        Type("Press any key...", 14, 0);
        WaitKey();
        throw EndProgram(1, report);
    }
}

}  // namespace

std::optional<std::string> CheckFileName(std::string_view name) {
    std::size_t length = name.size();
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < length; ++i) {
        // Tested inside the loop, so an empty name is not refused here; AskNames deals with it
        // before calling.
        if (length > 12) {
            return "Filename too long";
        }
        if (name[i] == '.') {
            if (dot != std::string_view::npos) {
                return "Only one '.' allowed in filenames";
            }
            dot = i;
            // Counts what follows the dot: in "README.TEXT" the dot is at index 6 of 11
            // characters, leaving 4, one too many.
            if (length - (i + 1) > 3) {
                return "Period only allowed 4 or less spaces from end of name.";
            }
        }
    }
    // Without a dot the whole name counts as the part before it, so nine letters alone are
    // refused.
    std::size_t before = dot == std::string_view::npos ? length : dot;
    if (before > 8) {
        return "Up to 8 letters allowed before '.'";
    }
    // The installation takes the names as plain file names in its own directory.
    if (name == "." || name.find_first_of("\\/:") != std::string_view::npos) {
        return "A file name only: no drive or directory";
    }
    return std::nullopt;
}

void RunConfigEditor() {
    dos::Console& con = dos::console();
    dos::Cell red;
    red.fg = 4;
    red.bg = 0;
    con.clear(red);
    Repeat(1, 1, 222, 80, 4, 0);
    // Keeps the bar on row 1 in place while the questions scroll below it.
    con.setScrollRegion(2, 25);
    con.setCursor(2, 1);
    con.setCursorShape(dos::CursorShape::Underline);
    con.showCursor(true);

    for (;;) {
        Answers answers;
        AskCount(answers);
        AskSettings(answers);
        AskNames(answers);
        AskChoices(answers);
        Type("Is above correct (Y/n):", 14, 0);
        Type("\r\n", 14, 0);
        int key = WaitKey();
        // Every key except N confirms, Enter included.
        if (key != 'N' && key != 'n') {
            WriteConfig(answers);
            throw EndProgram(0);
        }
        // Clears from row 2 to spare the bar; the next round starts with fresh Answers, so
        // everything is asked again.
        FillBlock(2, 1, 25, 80, ' ', 7, 0);
        con.setCursor(2, 1);
    }
}

}  // namespace placo
