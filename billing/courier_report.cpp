/*
 * Adds up the courier charges of the current job file and lists them in a modal window that can
 * print its list. ShowCourierReport has the tally built first and opens the window only when there
 * is at least one courier and the table did not overflow. Printing copies the lines of List1 and
 * does not read the job file again, so paper and screen agree.
 */
#include "billing/courier_report.h"

#include <string>

#include "billing/courier_table.h"
#include "billing/report_printing.h"
#include "boxes/messages.h"
#include "core/app_state.h"
#include "core/job_data_file.h"
#include "dos/basic.h"
#include "dos/error.h"

Courrpt::Courrpt() : Form("Courrpt", "Courier Report", {3, 8, 17, 43}) {
    List1.SetSorted(true);
    // Esc leaves the window from the buttons as it does from the list.
    Exitbutton.SetCancel(true);
    Exitbutton.Click = [this] { Exitbutton_Click(); };
    Printbutton.Click = [this] { Printbutton_Click(); };
    List1.KeyPress = [this](int& key) { List1_KeyPress(key); };
}

void Courrpt::Exitbutton_Click() {
    Unload();
}

void Courrpt::List1_KeyPress(int& key) {
    if (key == 27) {
        Unload();
    }
}

void Courrpt::Printbutton_Click() {
    try {
        billing::ReportPrinter out;
        out.blankLines(4);
        out.line("    Courier Report for: " + core::appState().JobFileName.str());
        out.line("");
        out.line("    Courier Name:             Amount:");
        out.line("    " + std::string(40, '-'));
        // List1 is sorted, so going through it by index prints the couriers in alphabetical order.
        for (int i = 0; i < List1.ListCount(); ++i) {
            out.line("    " + List1.List(i));
        }
        out.finish();
    } catch (const dos::DosError& e) {
        if (core::isPrinterFailure(e.kind())) {
            boxes::ShowPrinterNotReady("Error!");
        }
        // Any other error ends the printing without a message; the window stays open.
    }
}

namespace billing {

void ShowCourierReport() {
    const core::AppState& app = core::appState();
    CourierTally tally;
    try {
        // The rate messages appear during this call, after the work file is written and before the
        // checks below, so the operator sees them even when no report follows.
        tally = buildCourierTally(
            core::mainJobFile(), app.JobCount, [](std::string_view name, int job) {
                tk::MsgBox("Rate missing on job done by " + std::string(name) +
                               "Tracer #:" + dos::basic::str(job),
                           tk::MbOk, "No Rate");
            });
    } catch (const dos::DosError& e) {
        // Courier.RPT or the job file failed: the disk's message, and no report.
        boxes::ShowFileFailure(e);
        return;
    }
    if (tally.tooMany) {
        tk::MsgBox("Too many records, aborting", tk::MbOk, "Aborting");
        return;
    }
    // A job with a blank courier name still makes an entry, so the table is empty only when no job
    // was read.
    if (tally.table.couriers().empty()) {
        tk::MsgBox("No Jobs in current file", tk::MbOk, "No Data");
        return;
    }
    Courrpt& form = tk::form<Courrpt>();
    // Without this, a form that is still loaded would show its earlier couriers beside the new
    // ones.
    form.List1.Clear();
    for (const CourierSum& c : tally.table.couriers()) {
        form.List1.AddItem(courierListLine(c));
    }
    form.ShowModal();
}

}  // namespace billing
