// The client editor: Save (in add mode and in edit mode) and Remove.
#include "clients/client_editor.h"
#include "clients/client_file_error.h"
#include "clients/client_list.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "dos/basic.h"
#include "dos/error.h"

namespace {

// The client number a caption shows (" 7" or "7"); 0 when there is none.
int numberOf(const std::string& caption) {
    const double value = dos::basic::val(caption);
    return value >= 1 && value <= core::kMaxClientRecords ? static_cast<int>(value) : 0;
}

// The list behind the editor starts again empty.
void reopenClientList() {
    tk::unload<Korv1>();
    tk::form<Korv1>().Show();
}

}  // namespace

int Krvinp::BillingChoice() const {
    if (Billmo.Value()) {
        return core::kBillingMonthly;
    }
    if (Billimm.Value()) {
        return core::kBillingImmediate;
    }
    if (billbi.Value()) {
        return core::kBillingBiMonthly;
    }
    return core::kBillingNone;
}

void Krvinp::Savebutton_Click() {
    core::AppState& app = core::appState();
    const int n = numberOf(Clientnobox.Caption());
    core::ClientFile file;
    try {
        file.open();
        if (const int code = BillingChoice(); code != core::kBillingNone) {
            app.SelectedBilling = static_cast<std::int16_t>(code);
        }
        core::ClientRecord rec;
        rec.Name = Namebox.Text();
        rec.Address = Addrbox.Text();
        rec.City = Ctybox.Text();
        rec.Phone = Phonebox.Text();
        rec.Contact = Ctcbox.Text();
        rec.BillingFrequency = app.SelectedBilling;
        if (n == 0) {
            throw dos::DosError(dos::ErrorKind::BadRecordNumber, Clientnobox.Caption());
        }
        file.write(n, rec);  // synced to disk before it counts as saved
    } catch (const dos::DosError& e) {
        file.close();
        clients::reportClientFileError(e);
        return;
    }
    file.close();

    if (app.ClientEditMode == 0) {
        if (n == app.ClientCount + 1) {
            app.ClientCount = static_cast<std::int16_t>(n);
        }
        Namebox.SetFocus();
        EmptyBoxes();
        tk::form<Korv1>().Addbutton.SetValue(true);  // the next new number
        return;
    }
    reopenClientList();
    Unload();
    app.ClientEditMode = 0;
}

void Krvinp::Rembutton_Click() {
    if (tk::MsgBox("Remove client record ?", tk::MbOkCancel, "Remove") == tk::IdOk) {
        // The client this window shows, whatever the list has selected since.
        const int n = numberOf(Clientnobox.Caption());
        try {
            if (n == 0) {
                throw dos::DosError(dos::ErrorKind::BadRecordNumber, Clientnobox.Caption());
            }
            core::ClientFile file;
            file.open();
            file.write(n, core::ClientRecord::vacant());
        } catch (const dos::DosError& e) {
            clients::reportClientFileError(e);
            return;  // the editor stays as it is, nothing was removed
        }
        EmptyBoxes();
        Hide();
    }
    reopenClientList();
}
