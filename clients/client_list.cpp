// The active client list: construction, opening, the window's two sizes, Esc and Enter in the
// list, Exit and Help.
#include "clients/client_list.h"

#include "boxes/form_links.h"
#include "boxes/help_topic.h"
#include "boxes/messages.h"
#include "clients/client_editor.h"
#include "clients/client_file_error.h"
#include "clients/client_list_print.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/office_lock.h"
#include "dos/error.h"
#include "dos/filesystem.h"

Korv1::Korv1() : Form("Korv1", "Active Client List", {2, 8, kListHeight, 66}) {
    // The lines begin with the name after two fixed blanks, so sorting them as text sorts by name.
    Clientlist.SetSorted(true);
    Searchbutton.Click = [this] { Searchbutton_Click(); };
    Detailbutton.Click = [this] { Detailbutton_Click(); };
    Addbutton.Click = [this] { Addbutton_Click(); };
    Exitbutton.Click = [this] { Exitbutton_Click(); };
    Clientlist.Click = [this] { Clientlist_Click(); };
    Clientlist.DblClick = [this] { Clientlist_DblClick(); };
    Clientlist.KeyPress = [this](int& key) { Clientlist_KeyPress(key); };
    helpmnu.Click = [this] { helpmnu_Click(); };
    clientlistprint.Click = [this] { clientlistprint_Click(); };
    Clientsprint.Click = [this] { Clientsprint_Click(); };
}

void Korv1::Form_Load() {
    core::AppState& app = core::appState();
    // Other screens do not compress the client file while this list is open.
    if (core::Office* office = core::office()) {
        // Reported before any of the early returns below, so clientFormsClosed in Form_Unload has
        // its counterpart however the load ends.
        office->clientFormsOpened();
    }
    // Lives to the end of Form_Load, so it spans both the test for the file and the count. When it
    // is not held, ClientCount keeps its old value and the window opens small.
    const core::ClientFileShare share;
    if (!share.held()) {
        boxes::ShowOfficeBusy(share.busy());
        ShowEmpty();
        return;
    }
    // Tested before the file is opened, so a missing file gets its own message and not a drive
    // error.
    if (!dos::files().exists(core::ClientFile::kFileName)) {
        tk::MsgBox("Data file [" + std::string(core::ClientFile::kFileName) +
                       "] missing\rClient data must be input",
                   tk::MbOk, "Message");
        return;  // the designed size, an empty list
    }
    try {
        core::ClientFile file;
        file.open();
        app.ClientCount = file.count();
    } catch (const dos::DosError& e) {
        clients::reportClientFileError(e);
    }
    ShowEmpty();
}

void Korv1::Form_Unload() {
    if (core::Office* office = core::office()) {
        office->clientFormsClosed();
    }
}

// Hides the list but leaves its lines in place; removing them is EmptyList's work.
void Korv1::ShowEmpty() {
    SetHeight(kEmptyHeight);
    Clientlist.SetVisible(false);
}

void Korv1::ShowList() {
    SetHeight(kListHeight);
    Clientlist.SetVisible(true);
}

void Korv1::EmptyList() {
    // Each removal moves the next line up to 0, so the count is read again on every pass. An empty
    // list is left alone.
    while (Clientlist.ListCount() > 0) {
        Clientlist.RemoveItem(0);
    }
}

void Korv1::Clientlist_KeyPress(int& key) {
    if (key == dos::key::Esc) {
        // Esc closes this window alone, while Exitbutton_Click unloads the client editor as well.
        Unload();
    } else if (key == dos::key::Enter) {
        ChooseForJob();
    }
}

void Korv1::Clientlist_DblClick() {
    ChooseForJob();
}

void Korv1::Exitbutton_Click() {
    boxes::mainScreen().Activate();
    // From here on no member of this form is used; the editor is unloaded through the toolkit.
    Unload();
    tk::unload<Krvinp>();
}

void Korv1::helpmnu_Click() {
    boxes::ShowHelp(3, "Error");  // the client list's section of KORV.HLP
}

void Korv1::clientlistprint_Click() {
    clients::PrintClientNumbers();
}

void Korv1::Clientsprint_Click() {
    clients::PrintClientList();
}
