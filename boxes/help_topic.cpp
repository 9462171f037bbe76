#include "boxes/help_topic.h"

#include <cstdint>
#include <string>

#include "boxes/form_links.h"
#include "core/app_state.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "toolkit/toolkit.h"

namespace boxes {

bool SelectHelpTopic(int topic, std::string_view missingTitle) {
    core::AppState& app = core::appState();
    app.HelpFileName = "KORV.HLP";
    bool found = false;
    try {
        found = dos::files().exists(app.HelpFileName.trimmed());
    } catch (const dos::DosError&) {
        found = false;
    }
    if (!found) {
        tk::MsgBox("Help file [" + app.HelpFileName.str() + "] missing", tk::MbOk, missingTitle);
        return false;
    }
    app.HelpTopic = static_cast<std::int16_t>(topic);
    return true;
}

void ShowHelp(int topic, std::string_view missingTitle) {
    if (SelectHelpTopic(topic, missingTitle) && links().showHelpViewer) {
        links().showHelpViewer();
    }
}

}  // namespace boxes
