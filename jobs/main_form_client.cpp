// The main job screen: the look-up of the client by the number typed into Clientnobox.
#include "boxes/form_links.h"
#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/office_lock.h"
#include "core/settings_file.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "jobs/main_form.h"

namespace {

enum class LookUp { Live, Invalid, Vacant, DiskError, Busy };

// Reads the client whose number the text gives, from CLIENT.DAT opened afresh (created empty
// when missing). Counts the clients into ClientCount on the way.
LookUp lookUpClient(const std::string& text, int& n, core::ClientRecord& rec) {
    core::AppState& app = core::appState();
    // Read while no whole-office operation (a compression) changes the file.
    const core::ClientFileShare share;
    if (!share.held()) {
        boxes::ShowOfficeBusy(share.busy());
        return LookUp::Busy;
    }
    core::ClientFile file;
    try {
        file.open();
        app.ClientCount = file.count();
        double value = 0;
        try {
            value = dos::basic::val(text);
        } catch (const dos::DosError& e) {
            if (e.kind() != dos::ErrorKind::Overflow) {
                throw;
            }
            return LookUp::Invalid;  // a number too large for any client
        }
        if (!(value >= 1 && value <= app.ClientCount && value == static_cast<int>(value))) {
            return LookUp::Invalid;
        }
        n = static_cast<int>(value);
        file.read(n, rec);
    } catch (const dos::DosError&) {
        return LookUp::DiskError;
    }
    return core::isVacantForJob(rec) ? LookUp::Vacant : LookUp::Live;
}

}  // namespace

void Korv2::Clientnobox_KeyPress(int& key) {
    core::AppState& app = core::appState();
    if (key == dos::key::Tab) {
        key = 0;  // Tab does not leave the client number
    } else if (key == dos::key::Enter && Clientnobox.Text().empty()) {
        key = dos::key::Tab;
        if (boxes::links().showClientList) {
            boxes::links().showClientList();
        }
    } else if (key == dos::key::Enter) {
        key = 0;
        int n = 0;
        core::ClientRecord rec;
        switch (lookUpClient(Clientnobox.Text(), n, rec)) {
            case LookUp::Live:
                AcceptClient(rec);
                break;
            case LookUp::Invalid:
                tk::MsgBox("Invalid client number", tk::MbOk, "");
                ClearClient();
                return;
            case LookUp::Vacant:
                tk::MsgBox("Vacant client number", tk::MbOk, "");
                ClearClient();
                return;
            case LookUp::DiskError:
                boxes::ShowDriveError(core::workingDrive());
                return;
            case LookUp::Busy:
                return;
        }
    }
    app.SelectedClientNo = 0;
}

void Korv2::AcceptClient(const core::ClientRecord& rec) {
    core::AppState& app = core::appState();
    Clientname.SetCaption(rec.Name.str());
    Clientaddress.SetCaption(rec.Address.str());
    Clientcty.SetCaption(rec.City.str());
    Billinglbl.SetCaption(dos::basic::str(rec.BillingFrequency));
    app.CurrentJob = static_cast<std::int16_t>(app.JobCount + 1);
    Korvnum.SetCaption(dos::basic::str(app.CurrentJob));
    app.NewJobFlag = 1;
    FirstShownNumber = 0;
    destnamebox.SetFocus();
    Clientnobox.SetEnabled(false);
}

void Korv2::TakeClientIntoNewJob(const core::ClientRecord& rec, int clientNo) {
    ClearJobFields();
    Clientnobox.SetText(dos::basic::ltrim(dos::basic::str(clientNo)));
    SetFocus();
    AcceptClient(rec);
}

void Korv2::FollowClientRenumbering(const std::function<int(int)>& newNumberOf) {
    if (core::appState().NewJobFlag != 1 || Clientnobox.Text().empty()) {
        return;
    }
    double typed = 0;
    try {
        typed = dos::basic::roundHalfEven(dos::basic::val(Clientnobox.Text()));
    } catch (const dos::DosError&) {
        return;  // a number too large for any client names none to follow
    }
    const int renumbered = typed >= 1 && typed <= 32767 ? newNumberOf(static_cast<int>(typed)) : 0;
    if (renumbered > 0) {
        Clientnobox.SetText(dos::basic::ltrim(dos::basic::str(renumbered)));
        return;
    }
    // The client is gone from the file: the job needs a client again.
    Billinglbl.SetCaption("");
    Clientnobox.SetEnabled(true);
    ClearClient();
}

void Korv2::SetCompanyName(const std::string& companyName) {
    Label20.SetCaption(core::companyBanner(companyName));
}

void Korv2::ShowCompanyBanner() {
    Label20.SetVisible(true);
}

void Korv2::ClearClient() {
    Clientname.SetCaption("");
    Clientaddress.SetCaption("");
    Clientcty.SetCaption("");
    Clientnobox.SetText("");
    Clientnobox.SetFocus();
}
