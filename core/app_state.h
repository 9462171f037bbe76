// The program-wide variables of korvane, read and written directly by every form. They live
// for the whole run and start as 0 or empty.
#pragma once

#include <cstdint>
#include <string>

#include "core/fixed_text.h"

namespace core {

// A client chosen in the client list.
struct SelectedClientFields {
    FixedText<30> Name;
    FixedText<30> Address;
    FixedText<30> City;
    FixedText<15> Phone;
    FixedText<20> Contact;
};

struct AppState {
    // The job file in use and the job on the main form.
    FixedText<12> JobFileName;    // bare name of the job file in use, blank padded
    std::int16_t JobCount = 0;    // its number of jobs
    std::int16_t CurrentJob = 0;  // job number on the main form; JobCount + 1 for a new job
    std::int16_t NewJobFlag = 0;  // 1: the next save appends; 0: it rewrites CurrentJob

    // Clients.
    std::int16_t ClientCount = 0;       // records in CLIENT.DAT as last counted
    std::int16_t SelectedClientNo = 0;  // the client chosen in the client list
    SelectedClientFields SelectedClient;
    std::int16_t SelectedBilling = 0;  // its billing frequency code
    std::int16_t ClientEditMode = 0;   // 1 editing an existing client, 0 a new one

    // Help viewer.
    FixedText<12> HelpFileName;  // "KORV.HLP" and its padding, set before the viewer shows
    std::int16_t HelpTopic = 0;  // section number

    // Printing.
    std::string PrinterPort;  // "LPT1", "LPT2" or "LPT3"

    // File selection: 2 billing, 3 backup.
    std::int16_t FileSelMode = 0;

    // Job search.
    std::string SearchText;
    std::int16_t SearchPos = 0;

    // File picker.
    std::string PickPattern;
    std::string PickedFile;
    std::int16_t PickedFlag = 0;
};

// The one AppState of the run.
AppState& appState();
// Back to the start values (tests start each case from a fresh state).
void resetAppState();

}  // namespace core
