// The client editor: Save (in add mode and in edit mode) and Remove.
#include <algorithm>
#include <optional>
#include <string>

#include "boxes/messages.h"
#include "clients/client_editor.h"
#include "clients/client_file_error.h"
#include "clients/client_list.h"
#include "clients/next_client_number.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/office_lock.h"
#include "core/shared_saves.h"
#include "dos/basic.h"
#include "dos/error.h"

namespace {

// The client number a caption shows (" 7" or "7"); 0 when there is none.
int numberOf(const std::string& caption) {
    // The range is tested on the double, before the cast, so a number too large for int never
    // reaches it.
    const double value = dos::basic::val(caption);
    return value >= 1 && value <= core::kMaxClientRecords ? static_cast<int>(value) : 0;
}

// The list behind the editor starts again empty.
void reopenClientList() {
    // Unloading first makes Form_Load run again on Show; showing a form still loaded would keep
    // its old lines.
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

// Builds rec from the window, then adds it as a new record in add mode or rewrites record n in
// edit mode. A disk error, a full file or a busy office closes the file, and the boxes keep their
// text so that the operator can try again.
void Krvinp::Savebutton_Click() {
    core::AppState& app = core::appState();
    const int n = numberOf(Clientnobox.Caption());
    // Without an office the number shown is used as it stands, and edit mode compares nothing with
    // the stored record.
    const bool shared = core::office() != nullptr;
    core::ClientFile file;
    core::SaveOutcome saved;
    core::ClientRecord rec;
    core::ClientRecord onDisk;
    try {
        file.open();
        // With no option on, SelectedBilling keeps its earlier value, and that one goes into the
        // record.
        if (const int code = BillingChoice(); code != core::kBillingNone) {
            app.SelectedBilling = static_cast<std::int16_t>(code);
        }
        rec.Name = Namebox.Text();
        rec.Address = Addrbox.Text();
        rec.City = Ctybox.Text();
        rec.Phone = Phonebox.Text();
        rec.Contact = Ctcbox.Text();
        rec.BillingFrequency = app.SelectedBilling;
        // Thrown inside the try, so a caption without a usable number ends in the drive error box
        // and no record is written.
        if (n == 0) {
            throw dos::DosError(dos::ErrorKind::BadRecordNumber, Clientnobox.Caption());
        }
        if (app.ClientEditMode == 0) {
            // The number is chosen again under the file's lock: another screen may have taken
            // the one shown. Synced to disk before it counts as saved.
            saved = core::saveNewRecord<core::ClientRecord>(
                file, rec, [n, shared](core::RecordFileOf<core::ClientRecord>& f) {
                    // The downcast relies on saveNewRecord handing back the ClientFile it was
                    // given.
                    return shared ? clients::nextClientNumber(static_cast<core::ClientFile&>(f))
                                  : n;
                });
        } else {
            const std::optional<core::ClientRecord> shown =
                shared ? ShownClient : std::optional<core::ClientRecord>{};
            saved = core::rewriteRecord(file, n, rec, shown, onDisk);
            if (saved.result == core::SaveResult::Changed) {
                const int answer =
                    tk::MsgBox("Client " + std::to_string(n) +
                                   " was changed on another screen since you opened it.\r"
                                   "Save your version over it?",
                               tk::MbYesNo, "Message");
                if (answer != tk::IdYes) {
                    file.close();
                    // The boxes now show the stored version, so that is what the next save must
                    // compare with. Keeping the old one would bring the same question up again.
                    ShownClient = onDisk;
                    ShowClient(onDisk);  // the stored version
                    return;
                }
                // No expected version this time, since the operator has just agreed to overwrite
                // what is stored.
                saved =
                    core::rewriteRecord(file, n, rec, std::optional<core::ClientRecord>{}, onDisk);
            }
        }
    } catch (const dos::DosError& e) {
        file.close();
        clients::reportClientFileError(e);
        return;
    }
    switch (saved.result) {
        case core::SaveResult::Saved:
            break;
        case core::SaveResult::Full:
            file.close();
            tk::MsgBox("The client file is full: 32767 clients\rNo new client can be added",
                       tk::MbOk, "Message");
            return;
        default:
            file.close();
            boxes::ShowOfficeBusy(saved.busy);
            return;
    }

    if (app.ClientEditMode == 0) {
        if (shared) {
            // The record is already saved here, so a failed count must not be reported as a failed
            // save.
            try {
                // The file may hold clients added on other screens; max keeps the count from going
                // down.
                app.ClientCount = std::max(app.ClientCount, file.count());
            } catch (const dos::DosError&) {
                // The count is taken afresh by the next look-up.
            }
        } else if (n == app.ClientCount + 1) {
            app.ClientCount = static_cast<std::int16_t>(n);
        }
        file.close();
        // With 8 shown, a save as 9 says that another screen added client 8 first; a save as 5
        // says that a client was removed meanwhile.
        if (saved.number != n) {
            const std::string why =
                saved.number > n ? ": another screen added client " + std::to_string(n) + " first"
                                 : ": removed on another screen meanwhile";
            tk::MsgBox("Saved as client " + std::to_string(saved.number) + why, tk::MbOk,
                       "Message");
        }
        Namebox.SetFocus();
        EmptyBoxes();
        tk::form<Korv1>().Addbutton.SetValue(true);  // the next new number
        return;
    }
    // Closed before the list reopens, because the list's Form_Load opens the client file again to
    // count it.
    file.close();
    ShownClient = rec;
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
            core::ClientRecord onDisk;
            // Removing does not shorten the file: record n is overwritten with a vacant one, so
            // the other clients keep their numbers.
            const core::SaveOutcome removed = core::rewriteRecord(
                file, n, core::ClientRecord::vacant(), std::optional<core::ClientRecord>{}, onDisk);
            if (removed.result != core::SaveResult::Saved) {
                boxes::ShowOfficeBusy(removed.busy);
                return;
            }
        } catch (const dos::DosError& e) {
            clients::reportClientFileError(e);
            return;  // the editor stays as it is, nothing was removed
        }
        EmptyBoxes();
        Hide();
    }
    // Reached after Cancel too: the list starts over while the editor stays open with its text.
    reopenClientList();
}
