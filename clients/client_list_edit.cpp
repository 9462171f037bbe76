// The active client list: Add and Detail, which open the client editor on a new client number
// or on the selected client.
#include "boxes/messages.h"
#include "boxes/please_wait.h"
#include "clients/client_editor.h"
#include "clients/client_file_error.h"
#include "clients/client_list.h"
#include "clients/next_client_number.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/office_lock.h"
#include "dos/basic.h"
#include "dos/error.h"

namespace {

// An editor left in add mode on a number that can no longer be trusted (the choice of the
// next one failed) is closed, so that no save can go to the wrong record.
void closeAddEditor() {
    if (tk::isLoaded<Krvinp>() && core::appState().ClientEditMode == 0) {
        tk::unload<Krvinp>();
    }
}

// Puts a field into a box with its padding, the cursor after its last character.
void fill(tk::TextBox& box, const std::string& field) {
    box.SetText(field);
    box.SetSelStart(static_cast<int>(dos::basic::rtrim(field).size()));
}

}  // namespace

void Korv1::Addbutton_Click() {
    core::AppState& app = core::appState();
    boxes::showWaitWindow();
    int n = 0;
    const core::ClientFileShare share;
    if (!share.held()) {
        tk::unload<Waitfr>();
        boxes::ShowOfficeBusy(share.busy());
        closeAddEditor();
        return;
    }
    try {
        core::ClientFile file;
        file.open();
        n = clients::nextClientNumber(file);
    } catch (const dos::DosError& e) {
        tk::unload<Waitfr>();
        clients::reportClientFileError(e);
        closeAddEditor();
        return;
    }
    if (n == 0) {
        tk::unload<Waitfr>();
        tk::MsgBox("The client file is full: 32767 clients\rNo new client can be added", tk::MbOk,
                   "Message");
        closeAddEditor();
        return;
    }

    Krvinp& editor = tk::form<Krvinp>();
    editor.EmptyBoxes();
    app.ClientEditMode = 0;
    editor.Rembutton.SetEnabled(false);
    editor.Clientnobox.SetCaption(dos::basic::ltrim(dos::basic::str(n)));
    editor.Savebutton.SetEnabled(true);
    tk::unload<Waitfr>();
    editor.Show();
    // The billing option buttons keep the choice made for the previous new client.
}

void Korv1::Detailbutton_Click() {
    core::AppState& app = core::appState();
    if (app.SelectedClientNo == 0) {
        tk::MsgBox("An account must be selected first", tk::MbOk, "Message");
        return;
    }
    // The selected client as the file holds it now: what was typed into a new client since
    // (Enter copies each box into the selection) or written since must not be shown, and then
    // saved, as this client.
    if (!ReadSelected(app.SelectedClientNo)) {
        return;
    }
    Krvinp& editor = tk::form<Krvinp>();
    editor.ShownClient = ClientBuffer;  // a save asks first when another screen changes it
    const core::SelectedClientFields& client = app.SelectedClient;
    fill(editor.Namebox, client.Name.str());
    fill(editor.Addrbox, client.Address.str());
    fill(editor.Ctybox, client.City.str());
    fill(editor.Phonebox, client.Phone.str());
    fill(editor.Ctcbox, client.Contact.str());
    editor.Clientnobox.SetCaption(dos::basic::str(app.SelectedClientNo));
    if (client.Name.front() == core::kVacantMark) {
        editor.EmptyBoxes();
        editor.Clientnobox.SetCaption(dos::basic::str(app.SelectedClientNo));
    }
    switch (app.SelectedBilling) {
        case core::kBillingMonthly:
            editor.Billmo.SetValue(true);
            break;
        case core::kBillingImmediate:
            editor.Billimm.SetValue(true);
            break;
        case core::kBillingBiMonthly:
            editor.billbi.SetValue(true);
            break;
        default:
            break;
    }
    editor.Rembutton.SetEnabled(true);
    editor.Show();
    app.ClientEditMode = 1;
}
