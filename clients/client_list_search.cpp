// The active client list: the search and the selection of a listed client.
#include "boxes/messages.h"
#include "boxes/please_wait.h"
#include "clients/client_file_error.h"
#include "clients/client_line.h"
#include "clients/client_list.h"
#include "clients/client_search.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/office_lock.h"
#include "dos/error.h"

// The needle is upper-cased before the empty test and the scan, because searchClients expects that
// form. A cancelled or blank prompt ends here, after the old list has gone.
void Korv1::Searchbutton_Click() {
    EmptyList();
    std::string needle = tk::InputBox("Please input a search-string:", "Account Record Search", "");
    clients::upperInPlace(needle);
    if (needle.empty()) {
        return;
    }

    boxes::showWaitWindow();
    clients::SearchResult found;
    const core::ClientFileShare share;  // no compression elsewhere while the file is read
    if (!share.held()) {
        tk::unload<Waitfr>();
        boxes::ShowOfficeBusy(share.busy());
        return;
    }
    try {
        core::ClientFile file;
        file.open();
        found = clients::searchClients(file, needle);
    } catch (const dos::DosError& e) {
        tk::unload<Waitfr>();
        clients::reportClientFileError(e);
        return;
    }

    // On too many matches the result holds no lines, so the list is left without a partial answer:
    // with the default limit, 500 matches are listed and the 501st leads here.
    if (found.tooMany) {
        tk::MsgBox("Please narrow search, too many matches", tk::MbOk, "Note");
        tk::unload<Waitfr>();
        ShowEmpty();
        Show();
        return;
    }
    for (std::string& line : found.lines) {
        Clientlist.AddItem(std::move(line));
    }
    tk::unload<Waitfr>();
    if (Clientlist.ListCount() > 0) {
        ShowList();
    }
    if (Clientlist.ListCount() == 0) {
        tk::MsgBox(needle + " not found in client database", tk::MbOk, "No Match");
        return;
    }
    // The lines arrive in file order, so entry 0 is the first match only by the list's own
    // sorting. The Click goes on to ReadSelected, which takes its own share while this one is
    // still held.
    Clientlist.SetListIndex(0);  // its Click selects the alphabetically first match
    Clientlist.SetFocus();
}

// A line without a client number gives 0, which clears the selection and skips the disk. Otherwise
// ReadSelected sets the number back to 0 if the record cannot be read.
void Korv1::Clientlist_Click() {
    core::AppState& app = core::appState();
    const std::int16_t n = clients::lineClientNumber(Clientlist.Text());
    app.SelectedClientNo = n;
    if (n == 0) {
        return;
    }
    ReadSelected(n);
}

// Loads client n into ClientBuffer and the AppState selection, returning false with nothing
// selected when the share is refused or the disk fails. It doesn't set SelectedClientNo on
// success; the caller has done that.
bool Korv1::ReadSelected(int n) {
    core::AppState& app = core::appState();
    const core::ClientFileShare share;
    if (!share.held()) {
        app.SelectedClientNo = 0;
        boxes::ShowOfficeBusy(share.busy());
        return false;
    }
    try {
        core::ClientFile file;
        file.open();
        core::ClientRecord rec;
        // Reading into a local record keeps ClientBuffer and BufferClientNo a matching pair: a
        // throw leaves both on the earlier client, which ChooseForJob detects by comparing
        // BufferClientNo.
        file.read(n, rec);
        ClientBuffer = rec;
        BufferClientNo = n;
    } catch (const dos::DosError& e) {
        // Nothing is selected rather than a number whose record was not read.
        app.SelectedClientNo = 0;
        clients::reportClientFileError(e);
        return false;
    }
    app.SelectedClient.Name = ClientBuffer.Name.view();
    app.SelectedClient.Address = ClientBuffer.Address.view();
    app.SelectedClient.City = ClientBuffer.City.view();
    app.SelectedClient.Phone = ClientBuffer.Phone.view();
    app.SelectedClient.Contact = ClientBuffer.Contact.view();
    app.SelectedBilling = ClientBuffer.BillingFrequency;
    return true;
}
