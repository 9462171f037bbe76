// The client editor: construction, load and Exit.
#include "clients/client_editor.h"

#include <string>
#include <utility>

#include "clients/client_list.h"
#include "core/app_state.h"
#include "core/office_lock.h"

Krvinp::Krvinp() : Form("Krvinp", "Client Input", {11, 22, 14, 57}) {
    Billmo.SetValue(true);  // Monthly, as designed
    Namebox.KeyPress = [this](int& key) { Namebox_KeyPress(key); };
    Addrbox.KeyPress = [this](int& key) { Addrbox_KeyPress(key); };
    Ctybox.KeyPress = [this](int& key) { Ctybox_KeyPress(key); };
    Phonebox.KeyPress = [this](int& key) { Phonebox_KeyPress(key); };
    Ctcbox.KeyPress = [this](int& key) { Ctcbox_KeyPress(key); };
    Billmo.KeyPress = [this](int& key) { Billmo_KeyPress(key); };
    Billimm.KeyPress = [this](int& key) { Billimm_KeyPress(key); };
    billbi.KeyPress = [this](int& key) { billbi_KeyPress(key); };
    Savebutton.Click = [this] { Savebutton_Click(); };
    Rembutton.Click = [this] { Rembutton_Click(); };
    Exitbutton.Click = [this] { Exitbutton_Click(); };
}

void Krvinp::Form_Load() {
    const core::AppState& app = core::appState();
    // Paired with clientFormsClosed in Form_Unload; keep the two in step. office() can be null,
    // and then nothing is reported.
    if (core::Office* office = core::office()) {
        office->clientFormsOpened();
    }
    // 0 stands for no billing chosen, which falls back to Monthly. Any other value leaves the
    // option buttons alone here.
    if (app.SelectedBilling == 0) {
        Billmo.SetValue(true);
    }
    if (app.ClientEditMode == 1) {
        Rembutton.SetVisible(true);
    }
}

void Krvinp::Form_Unload() {
    if (core::Office* office = core::office()) {
        office->clientFormsClosed();
    }
}

void Krvinp::EmptyBoxes() {
    // Only the texts go: the billing option, the client number and ShownClient stay as they are.
    for (tk::TextBox* box : {&Namebox, &Addrbox, &Ctybox, &Phonebox, &Ctcbox}) {
        box->SetText("");
    }
}

void Krvinp::ShowClient(const core::ClientRecord& rec) {
    // The pairs hold copies of the texts, so rec is not read again once the boxes start to change.
    const std::pair<tk::TextBox*, std::string> boxes[] = {{&Namebox, rec.Name.str()},
                                                          {&Addrbox, rec.Address.str()},
                                                          {&Ctybox, rec.City.str()},
                                                          {&Phonebox, rec.Phone.str()},
                                                          {&Ctcbox, rec.Contact.str()}};
    for (const auto& [box, text] : boxes) {
        box->SetText(text);
    }
    switch (rec.BillingFrequency) {
        case core::kBillingMonthly:
            Billmo.SetValue(true);
            break;
        case core::kBillingImmediate:
            Billimm.SetValue(true);
            break;
        case core::kBillingBiMonthly:
            billbi.SetValue(true);
            break;
        // A code outside the three, kBillingNone among them, switches no button. The option that
        // was on stays on, and BillingChoice would give that one to the next save.
        default:
            break;
    }
}

void Krvinp::Exitbutton_Click() {
    core::AppState& app = core::appState();
    // Back to the starting state: mode 0 is add mode, and billing 0 makes the next Form_Load
    // choose Monthly.
    app.SelectedBilling = 0;
    app.ClientEditMode = 0;
    tk::unload<Korv1>();
    // Kept last, so that nothing here uses the form once it is unloaded.
    Unload();
}
