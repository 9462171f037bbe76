/*
 * Stores the help topic in the application state, then calls the viewer hook, which takes no
 * argument. If the help file is missing, a message appears, HelpTopic keeps its old value and the
 * viewer is not called.
 */
#include "boxes/help_topic.h"

#include <cstdint>
#include <string>

#include "boxes/form_links.h"
#include "core/app_state.h"
#include "core/help_file.h"
#include "toolkit/toolkit.h"

namespace boxes {

bool SelectHelpTopic(int topic, std::string_view missingTitle) {
    core::AppState& app = core::appState();
    app.HelpFileName = "KORV.HLP";
    if (!core::helpFileFound(app.HelpFileName.trimmed())) {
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
