#include "utilities/help.h"

#include <string>

#include "core/app_state.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "toolkit/toolkit.h"
#include "utilities/docs.h"

namespace utilities {

void ShowHelp(int topic, std::string_view missingTitle) {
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
        return;
    }
    app.HelpTopic = static_cast<std::int16_t>(topic);
    tk::form<Docs>().Show();
}

}  // namespace utilities
