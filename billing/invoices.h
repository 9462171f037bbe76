// The invoices of a billing run: one numbered invoice per client name of BILLING.TMP, printed
// on single sheets that the operator feeds at the prompts, one summary line per invoice in
// BILLING.RPT, the next number kept in korv1.inv.
//
// BILLING.TMP is read once to build the client table, which keeps for each client the offsets
// of its lines; each invoice then reads just its own lines, in the order of the file.
#pragma once

#include <functional>
#include <string_view>

#include "dos/error.h"

namespace billing {

// The questions of an invoice run. The program asks the operator with message boxes; a
// benchmark answers itself.
struct InvoicePrompts {
    // "Print invoice for: <client> ?" before each sheet of an invoice: tk::IdYes, tk::IdNo or
    // tk::IdCancel.
    std::function<int(std::string_view clientName)> PrintInvoiceFor;
    // "When page done, Insert New Page" after a full page.
    std::function<void()> PageDone;
};

// The message boxes of the operator.
InvoicePrompts operatorPrompts();

struct InvoiceRunResult {
    enum class End { NoData, Completed, Cancelled };
    End end = End::Completed;
    float invoices = 0;    // invoices completed
    float grandTotal = 0;  // their amounts
};

// A failure of the printer during the run (the printer layer's error inside).
struct PrinterFailure {
    dos::DosError error;
};

// Prints the invoices of BILLING.TMP on the printer of AppState PrinterPort, as one print run.
// No lines: BILLING.TMP is deleted and nothing else happens (End::NoData). korv1.inv is
// written after each completed invoice, at a cancel and at the end. Throws PrinterFailure when
// the printer fails and dos::DosError when a file does; the run then ends at once.
InvoiceRunResult printInvoiceRun(const InvoicePrompts& prompts);

// The run with the operator's prompts, then its closing message: "No Account data in
// selected file(s)", the totals ("Billing Data"), or the message of a failure.
void PrintInvoices();

}  // namespace billing
