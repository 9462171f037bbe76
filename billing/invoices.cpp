#include "billing/invoices.h"

#include <string>

#include "billing/report_printing.h"
#include "billing/run_errors.h"
#include "boxes/messages.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "dos/printer.h"
#include "ledger/invoice_layout.h"
#include "ledger/invoice_run.h"
#include "ledger/work_items.h"
#include "toolkit/toolkit.h"

namespace billing {

namespace {

// Whatever the printer fails with is a printer failure.
template <class F>
void guard(F&& f) {
    try {
        f();
    } catch (const dos::DosError& e) {
        throw ledger::PrinterFailure{e};
    }
}

// The operator's message boxes, each asked with what was printed before it on the printer.
class OperatorQuestions : public ledger::InvoiceQuestions {
  public:
    ledger::Answer printInvoiceFor(std::string_view clientName) override {
        guard([] { tk::printer().Deliver(); });
        const int answer =
            tk::MsgBox(ledger::invoicePromptText(clientName), tk::MbYesNoCancel, "Continue?");
        return answer == tk::IdYes  ? ledger::Answer::Yes
               : answer == tk::IdNo ? ledger::Answer::No
                                    : ledger::Answer::Cancel;
    }
    void pageDone() override {
        guard([] { tk::printer().Deliver(); });
        tk::MsgBox("When page done, Insert New Page", tk::MbOk, "Continue?");
    }
};

// The printer of PrinterPort.
class PortPrinter : public ledger::InvoicePrinter {
  public:
    void begin() override {
        guard([] { boxes::SelectPrinterPort(); });
    }
    bool feedsItself() const override { return tk::printer().FeedsItself(); }
    void print(std::string_view bytes) override {
        guard([bytes] { tk::printer().Print(bytes); });
    }
    void endSheet() override {
        guard([] { tk::printer().EndSheet(); });
    }
    void endRun() override {
        guard([] { tk::printer().EndDoc(); });
    }

  private:
    // Every invoice on the port has its number counted: what does not reach the printer is kept.
    dos::PrintRun run_{dos::PrintRun::Unsent::Kept};
};

}  // namespace

void PrintInvoices() {
    ledger::InvoiceRunResult result;
    try {
        OperatorQuestions questions;
        PortPrinter printer;
        result = ledger::runInvoices(questions, printer);
    } catch (const ledger::PrinterFailure&) {
        // Whatever the port said, the invoices cannot go on: the operator is told.
        boxes::ShowPrinterNotReady("Error!");
        return;
    } catch (const ledger::CutEntry& cut) {
        showCutEntry(cut);
        return;
    } catch (const dos::DosError& e) {
        reportRunFileError(e);
        return;
    }
    if (result.end == ledger::InvoiceRunResult::End::NoData) {
        tk::MsgBox("No Account data in selected file(s)", tk::MbOk, "No Data");
        return;
    }
    tk::MsgBox("Total of:" + dos::basic::strSingle(result.invoices) + " Invoices printed\r" +
                   "Total amount: $" + dos::basic::strSingle(result.grandTotal),
               tk::MbOk, "Billing Data");
}

}  // namespace billing
