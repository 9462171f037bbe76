// The active client list: Choose for the job, which takes the selected client into a new job
// on the main form (also when the main form was showing a stored job).
#include "boxes/form_links.h"
#include "clients/client_line.h"
#include "clients/client_list.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/basic.h"

void Korv1::ChooseForJob() {
    core::AppState& app = core::appState();
    if (app.CurrentJob > core::kJobLimit) {
        boxes::mainScreen().WarnJobLimit();
        return;
    }
    const std::int16_t n = clients::lineClientNumber(Clientlist.Text());
    app.SelectedClientNo = n;
    if (n == 0) {
        return;
    }
    // The record Select read for this line; read again should that have failed.
    if (BufferClientNo != n && !ReadSelected(n)) {
        return;
    }
    if (core::isVacantForJob(ClientBuffer)) {
        tk::MsgBox("Vacant Record", tk::MbOk, "Message");
        return;
    }
    boxes::mainScreen().TakeClientIntoNewJob(ClientBuffer, n);
}
