/*
 * Loads the chosen help section into a text box and prints it line by line on the configured port.
 * Form_Load takes file name and topic from the shared AppState, so both must be set before the
 * form loads.
 */
#include "utilities/help_viewer.h"

#include <string>
#include <string_view>
#include <vector>

#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/help_file.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/printer.h"
#include "utilities/help_text.h"

namespace {

// The lines of the text box: ended by CR, CR LF or LF; a last line without an end counts.
std::vector<std::string> textLines(std::string_view text) {
    // Empty lines are kept: "a", CR LF, CR, "b" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        // CR LF counts as one line end; without this skip each such pair would add an empty line.
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    return lines;
}

}  // namespace

Docs::Docs() : Form("Docs", "Information", {4, 3, 21, 71}) {
    Text1.SetMultiLine(true);
    printfile.Click = [this] { printfile_Click(); };
    quit.Click = [this] { quit_Click(); };
}

void Docs::Form_Load() {
    const core::AppState& app = core::appState();
    std::string bytes;
    try {
        bytes = core::readHelpFile(app.HelpFileName.trimmed());
    } catch (const dos::DosError&) {
        // Gone since the menu looked for it: nothing to show.
        return;
    }
    Text1.SetText(utilities::helpSection(bytes, app.HelpTopic));
    Text1.SetSelStart(0);
}

void Docs::printfile_Click() {
    std::string port = core::appState().PrinterPort;
    // LPT1 serves when no port has been set.
    if (port.empty()) {
        port = "LPT1";
    }
    if (!dos::printers().ready(port)) {
        boxes::ShowPrinterNotReady();
        return;
    }
    try {
        // Named so that it lives until after EndDoc, and is also released when printing throws.
        const dos::PrintRun run;
        tk::FormPrinter& out = tk::printer();
        out.SetPort(port);
        for (const std::string& line : textLines(Text1.Text())) {
            out.PrintLine(line);
        }
        out.EndDoc();
    } catch (const dos::DosError&) {
        // A failure partway through printing is reported like a printer that was not ready.
        boxes::ShowPrinterNotReady();
    }
}

void Docs::quit_Click() {
    Text1.SetText("");
    Unload();
}
