// The main job screen: the key rule of the job fields, clearing the screen, New Job.
#include <algorithm>

#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/basic.h"
#include "jobs/main_form.h"

namespace {

constexpr int kComma = 44;

}  // namespace

const Korv2::JobField& Korv2::fieldOf(const tk::TextBox& box) const {
    return *std::find_if(fields_.begin(), fields_.end(),
                         [&](const JobField& f) { return f.box == &box; });
}

void Korv2::JobField_KeyPress(const JobField& field, int& key) {
    if (field.charge && key == kComma) {
        tk::beep();
        key = 0;
        return;
    }
    EnterAndLength(field, key);
}

void Korv2::destnamebox_KeyPress(int& key) {
    if (Clientnobox.Text().empty()) {
        tk::MsgBox("Input client data first or go to Accounts", tk::MbOk, "");
        key = 0;
        if (Clientnobox.Enabled()) {
            Clientnobox.SetFocus();
        }
        return;
    }
    if (key == dos::key::Enter && destnamebox.Text().empty()) {
        key = 0;  // a destination is needed before the job goes on
        return;
    }
    EnterAndLength(fieldOf(destnamebox), key);
}

void Korv2::Totchgbox_KeyPress(int& key) {
    if (key == kComma) {
        tk::beep();
        key = 0;
        return;
    }
    if (key == dos::key::Enter) {
        key = 0;
        if (tk::MsgBox("Save Job record ?", tk::MbOkCancel, "Save This Job?") == tk::IdOk) {
            SaveJob();
            // A saved new job has put the focus on the client number; otherwise move on.
            if (Totchgbox.HasFocus()) {
                key = dos::key::Tab;
            }
        }
        return;
    }
    EnterAndLength(fieldOf(Totchgbox), key);
}

void Korv2::EnterAndLength(const JobField& field, int& key) {
    if (key == dos::key::Enter) {
        key = 0;
        if (field.next != nullptr) {
            field.next->SetFocus();
        }
        return;
    }
    // Keys from 10 to 124 stop at the limit; Backspace, Tab and codes from 125 up always pass.
    const bool counted = key >= 10 && key <= 124;
    if (counted &&
        dos::basic::rtrim(field.box->Text()).size() >= static_cast<std::size_t>(field.limit)) {
        tk::beep();
        key = 0;
    }
}

void Korv2::ClearJobFields() {
    for (const JobField& field : fields_) {
        field.box->SetText("");
    }
    Clientnobox.SetText("");
    Clientname.SetCaption("");
    Clientaddress.SetCaption("");
    Clientcty.SetCaption("");
}

void Korv2::StartNewJob() {
    core::AppState& app = core::appState();
    ClearJobFields();
    Clientnobox.SetEnabled(true);
    Clientnobox.SetFocus();
    if (app.CurrentJob > core::kJobLimit) {
        WarnJobLimit();
        return;
    }
    app.CurrentJob = static_cast<std::int16_t>(app.JobCount + 1);
    Korvnum.SetCaption(dos::basic::str(app.CurrentJob));
    app.NewJobFlag = 1;
    FirstShownNumber = 0;
}

void Korv2::WarnJobLimit() {
    tk::tone(100, dos::kTickMs);
    tk::tone(200, dos::kTickMs);
    tk::tone(300, dos::kTickMs);
    tk::MsgBox("Maximum of 32000 jobs per day\rhas been reached....Aborting", tk::MbOk, "WARNING!");
}
