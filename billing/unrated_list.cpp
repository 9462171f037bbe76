/*
 * Runs the dialog that lists unrated jobs. OK or Esc just unloads it, while Cancel also resets the
 * file selection mode and calls RunCancelled before unloading. Printing leaves the form open, so
 * the question can still be answered afterwards.
 */
#include "billing/unrated_list.h"

#include <string>

#include "boxes/messages.h"
#include "core/app_state.h"
#include "dos/clock.h"
#include "dos/error.h"
#include "dos/printer.h"

Problist::Problist() : Form("Problist", "  Job Errors", {2, 0, 16, 65}) {
    Contbutton.Click = [this] { Contbutton_Click(); };
    Printbutton.Click = [this] { Printbutton_Click(); };
    KeyPreview = true;
    KeyPress = [this](int& key) { Form_KeyPress(key); };
}

void Problist::Contbutton_Click() {
    if (tk::MsgBox("Unrated Jobs exist, continue as is or cancel", tk::MbOkCancel, "Continue?") ==
        tk::IdOk) {
        Unload();
        return;
    }
    core::appState().FileSelMode = 0;
    if (RunCancelled) {
        RunCancelled();
    }
    Unload();
}

void Problist::Printbutton_Click() {
    try {
        // Lives inside the try block, so the print run has already ended when the handler below
        // shows its message.
        const dos::PrintRun run;
        boxes::SelectPrinterPort();
        tk::FormPrinter& p = tk::printer();
        std::string text = "\r\n\r\n\r\n";
        text += "    Unrated Job List              Date: " + dos::dateText() + "\r\n";
        text += "\r\n";
        text += "    Client Name:                   File Name:      Tracer #:\r\n";
        text += "    " + std::string(72, '-') + "\r\n";
        for (int i = 0; i < List1.ListCount(); ++i) {
            text += "     " + List1.List(i) + "\r\n";
        }
        p.Print(text);
        p.EndSheet();
        p.EndDoc();
    } catch (const dos::DosError&) {
        // Whatever the port said, the list did not print: the operator is told, as at the
        // invoices.
        boxes::ShowPrinterNotReady("Error!");
    }
}

void Problist::Form_KeyPress(int& key) {
    if (key == 27) {
        // A key set to 0 counts as consumed, so Esc is not handled a second time by a control.
        key = 0;
        Unload();
    }
}
