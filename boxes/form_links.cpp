/*
 * Keeps one shared set of form hooks and throws when the main screen's is unset.
 */
#include "boxes/form_links.h"

#include <stdexcept>

namespace boxes {

FormLinks& links() {
    static FormLinks theLinks;
    return theLinks;
}

MainScreen& mainScreen() {
    if (!links().mainScreen) {
        throw std::logic_error("the main job screen is not connected");
    }
    return links().mainScreen();
}

}  // namespace boxes
