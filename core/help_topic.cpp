/*
 * Puts the help file name and topic into the shared AppState, then opens the viewer through a hook
 * in links().
 */
#include "core/help_topic.h"

#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "core/form_links.h"
#include "core/help_file.h"
#include "toolkit/toolkit.h"

namespace core {

bool SelectHelpTopic(int topic, std::string_view missingTitle) {
    AppState& app = appState();
    app.HelpFileName = "KORV.HLP";
    // The lookup needs the name without its padding blanks; the message below shows them.
    if (!helpFileFound(app.HelpFileName.trimmed())) {
        tk::MsgBox("Help file [" + app.HelpFileName.str() + "] missing", tk::MbOk, missingTitle);
        return false;
    }
    app.HelpTopic = static_cast<std::int16_t>(topic);
    return true;
}

void ShowHelp(int topic, std::string_view missingTitle) {
    // With no hook set, the topic is still stored but nothing opens.
    if (SelectHelpTopic(topic, missingTitle) && links().showHelpViewer) {
        links().showHelpViewer();
    }
}

}  // namespace core
