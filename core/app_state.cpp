/*
 * Keeps the single AppState in a function-local static, built on the first call.
 */
#include "core/app_state.h"

namespace core {

AppState& appState() {
    static AppState state;
    return state;
}

// Assigns over the same object, so references already taken from appState() stay valid.
void resetAppState() {
    appState() = AppState{};
}

}  // namespace core
