// The main job screen: Next and Back through the stored jobs, and showing a stored job.
#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "jobs/main_form.h"

namespace {

// Reads job n of the job file in use into rec; false (after telling the operator) on a
// disk error.
bool readJob(int n, core::JobRecord& rec) {
    try {
        core::mainJobFile().read(n, rec);
        return true;
    } catch (const dos::DosError&) {
        boxes::ShowDriveError(core::workingDrive());
        return false;
    }
}

}  // namespace

void Korv2::Nextbutton_Click() {
    core::AppState& app = core::appState();
    if (app.JobCount <= app.CurrentJob) {
        tk::MsgBox("End of file", tk::MbOk, "Message");
    } else if (EnsureJobFileOpen()) {
        const int n = app.CurrentJob + 1;
        core::JobRecord rec;
        if (readJob(n, rec)) {
            app.CurrentJob = static_cast<std::int16_t>(n);
            JobBuffer = rec;
            ShowJob();
        }
    }
    Korvnum.SetCaption(dos::basic::str(app.CurrentJob));
}

void Korv2::Backbutton_Click() {
    core::AppState& app = core::appState();
    if (app.CurrentJob == 1) {
        tk::MsgBox("Start of file", tk::MbOk, "Message");
    } else if (app.CurrentJob > 1 && EnsureJobFileOpen()) {
        const int n = app.CurrentJob - 1;
        core::JobRecord rec;
        if (readJob(n, rec)) {
            app.CurrentJob = static_cast<std::int16_t>(n);
            JobBuffer = rec;
            ShowJob();
        }
    }
    Korvnum.SetCaption(dos::basic::str(app.CurrentJob));
}

void Korv2::ShowJob() {
    // Each box holds its field whole, padding included; the cursor waits after the last
    // character typed, so that what the operator adds is not pushed past the field's width.
    visitJobBoxes(JobBuffer, [](tk::TextBox& box, const auto& field) {
        box.SetText(field.str());
        box.SetSelStart(static_cast<int>(field.trimmed().size()));
    });
    Clientnobox.SetText(dos::basic::str(JobBuffer.ClientNumber));
    Billinglbl.SetCaption(dos::basic::str(JobBuffer.BillingFrequency));
    Clientname.SetCaption(JobBuffer.ClientName.str());
    Clientaddress.SetCaption(JobBuffer.ClientAddress.str());
    Clientcty.SetCaption(JobBuffer.ClientCity.str());
    core::appState().NewJobFlag = 0;
    Clientnobox.SetEnabled(false);
    StoredJob = JobBuffer;
    FirstShownNumber = 0;
}
