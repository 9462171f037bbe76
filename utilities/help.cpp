/*
 * Selects the topic first and shows Docs only when that selection succeeds.
 */
#include "utilities/help.h"

#include "core/help_topic.h"
#include "toolkit/toolkit.h"
#include "utilities/docs.h"

namespace utilities {

void ShowHelp(int topic, std::string_view missingTitle) {
    if (core::SelectHelpTopic(topic, missingTitle)) {
        tk::form<Docs>().Show();
    }
}

}  // namespace utilities
