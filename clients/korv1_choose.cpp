// The active client list: Choose for the job, which takes the selected client into a new job
// on the main form (also when the main form was showing a stored job).
#include "clients/client_line.h"
#include "clients/korv1.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/basic.h"
#include "jobs/korv2.h"

namespace {

void warnJobLimit() {
    tk::tone(100, dos::kTickMs);
    tk::tone(200, dos::kTickMs);
    tk::tone(300, dos::kTickMs);
    tk::MsgBox("Maximum of 32000 jobs per day\rhas been reached....Aborting", tk::MbOk, "WARNING!");
}

// Writes the client into the main form and starts the new job there.
void fillMainForm(const core::ClientRecord& rec, int n) {
    core::AppState& app = core::appState();
    Korv2& main = tk::form<Korv2>();
    const std::string number = dos::basic::ltrim(dos::basic::str(n));
    main.Clientnobox.SetText(number);
    main.Clientname.SetCaption(rec.Name.str());
    main.Clientaddress.SetCaption(rec.Address.str());
    main.Clientcty.SetCaption(rec.City.str());
    main.Billinglbl.SetCaption(dos::basic::str(rec.BillingFrequency));
    for (tk::TextBox* box :
         {&main.destnamebox, &main.destaddrbox, &main.destctybox, &main.Callernamebox, &main.pcsbox,
          &main.Weightbox, &main.ALbox, &main.ETAbox, &main.airbillbox, &main.jobnobox,
          &main.Memobox, &main.Courbox, &main.PODbox, &main.Airchgbox, &main.couchgbox,
          &main.Ag2chgbox, &main.Totchgbox}) {
        box->SetText("");
    }
    main.Clientnobox.SetText(number);
    main.Korvnum.SetCaption(dos::basic::str(app.JobCount + 1));
    main.Clientnobox.SetEnabled(false);
    app.CurrentJob = static_cast<std::int16_t>(app.JobCount + 1);
    app.NewJobFlag = 1;
    main.SetFocus();
    main.destnamebox.SetFocus();
}

}  // namespace

void Korv1::ChooseForJob() {
    core::AppState& app = core::appState();
    if (app.CurrentJob > core::kJobLimit) {
        warnJobLimit();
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
    fillMainForm(ClientBuffer, n);
}
