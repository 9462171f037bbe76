// The program-wide state every behaviour test of korvane's forms starts from and leaves
// behind: a fresh AppState, the day's job file closed, no armed fault, no hooks between forms.
#pragma once

#include "boxes/form_links.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/faults.h"

namespace korvtest {

class ProgramState {
  public:
    ProgramState() { reset(); }
    ~ProgramState() { reset(); }
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    static void reset() {
        dos::clearFaults();
        core::mainJobFile().close();
        core::resetAppState();
        boxes::links() = boxes::FormLinks{};
    }
};

}  // namespace korvtest
