// The client editor's keys: Enter moves on to the next box and copies the box into the
// selected client; each box refuses keys that would make its text longer than its field.
#include "clients/client_editor.h"
#include "core/app_state.h"
#include "dos/basic.h"

namespace {

constexpr int kHighestLimited = 124;  // codes 125 and above always pass

}  // namespace

// Swallows a key by setting it to 0 when its code lies between lowestRefused and 124 and the text,
// without its trailing blanks, has reached the limit. With {33, 30, true} and 30 characters in the
// box, "A" (65) is refused with a beep, while Backspace (8) passes.
void Krvinp::ApplyLimit(const tk::TextBox& box, const FieldRule& rule, int& key) {
    if (key < rule.lowestRefused || key > kHighestLimited) {
        return;
    }
    if (dos::basic::rtrim(box.Text()).size() >= rule.limit) {
        key = 0;
        if (rule.beep) {
            tk::beep();
        }
    }
}

void Krvinp::Namebox_KeyPress(int& key) {
    if (key == dos::key::Esc) {
        Unload();
        return;
    }
    if (key == dos::key::Enter) {
        key = dos::key::Tab;
        // Only Enter copies the box. Savebutton_Click reads the boxes themselves, so a box left in
        // another way is still saved.
        core::appState().SelectedClient.Name = Namebox.Text();
    }
    ApplyLimit(Namebox, {33, 30, true}, key);
}

void Krvinp::Addrbox_KeyPress(int& key) {
    // Enter has to become Tab before ApplyLimit: its code 13 is within a range starting at 10, so
    // a full box would swallow it.
    if (key == dos::key::Enter) {
        key = dos::key::Tab;
        core::appState().SelectedClient.Address = Addrbox.Text();
    }
    ApplyLimit(Addrbox, {10, 30, false}, key);
}

void Krvinp::Ctybox_KeyPress(int& key) {
    if (key == dos::key::Enter) {
        key = dos::key::Tab;
        core::appState().SelectedClient.City = Ctybox.Text();
    }
    ApplyLimit(Ctybox, {10, 30, false}, key);
}

void Krvinp::Phonebox_KeyPress(int& key) {
    if (key == dos::key::Enter) {
        key = dos::key::Tab;
        core::appState().SelectedClient.Phone = Phonebox.Text();
    }
    ApplyLimit(Phonebox, {10, 15, true}, key);
}

void Krvinp::Ctcbox_KeyPress(int& key) {
    if (key == dos::key::Enter) {
        key = dos::key::Tab;
        core::appState().SelectedClient.Contact = Ctcbox.Text();
        AskToSave();
        // In edit mode the save may have unloaded this form, so the box is not looked at again.
        return;
    }
    ApplyLimit(Ctcbox, {10, 20, false}, key);
}

void Krvinp::BillingOption_KeyPress(int& key) {
    if (key == dos::key::Enter) {
        key = dos::key::Tab;
        core::appState().SelectedClient.Contact = Ctcbox.Text();
        AskToSave();
    }
}

void Krvinp::AskToSave() {
    if (tk::MsgBox("Save client record ?", tk::MbOkCancel, "Save") == tk::IdOk) {
        Savebutton_Click();
    }
}
