#include "ledger/invoice_run.h"

#include <cstdint>
#include <optional>
#include <string>

#include "dos/basic.h"
#include "dos/clock.h"
#include "dos/filesystem.h"
#include "ledger/client_table.h"
#include "ledger/invoice_lines.h"
#include "ledger/invoice_steps.h"
#include "ledger/invoices_ahead.h"
#include "ledger/money.h"
#include "ledger/work_files.h"

namespace ledger {

namespace {

using dos::basic::Currency;

// The bytes of the run handed to the printer as they come (a port holds them in blocks of its
// own), with the ends of the sheets.
class RunPrinter {
  public:
    explicit RunPrinter(InvoicePrinter& printer) : printer_(printer) {
        printer_.begin();
        feedsItself_ = printer_.feedsItself();
    }
    bool feedsItself() const { return feedsItself_; }

    void append(std::string_view bytes) {
        if (bytes.empty()) {
            return;
        }
        printer_.print(bytes);
        sheetOpen_ = bytes.back() != '\f';
    }
    void endSheet() {
        if (!sheetOpen_) {
            return;
        }
        if (feedsItself_) {
            printer_.print("\f");  // the form feed that ends the sheet, among its bytes
        } else {
            printer_.endSheet();
        }
        sheetOpen_ = false;
    }
    void endRun() {
        endSheet();
        printer_.endRun();
    }

  private:
    InvoicePrinter& printer_;
    bool sheetOpen_ = false;  // bytes were printed since the last sheet ended
    bool feedsItself_ = false;
};

class InvoiceRun {
  public:
    InvoiceRun(InvoiceQuestions& questions, InvoicePrinter& printer, const ClientTable& table,
               InvoiceLines& lines)
        : questions_(questions), printer_(printer), table_(table), lines_(lines) {}

    InvoiceRunResult run() {
        next_ = readInvoiceCounter();
        date_ = dos::dateText();
        ahead_.emplace(table_, lines_, date_, printer_.feedsItself(), next_);
        try {
            rpt_.emplace(kBillingRpt, WorkFileWriter::Mode::InPlace);
            for (std::size_t place = 0; place < table_.clients.size(); ++place) {
                if (!printInvoice(place, table_.clients[place])) {
                    result_.end = InvoiceRunResult::End::Cancelled;
                    break;
                }
            }
            counter_.write(next_);
            rpt_->closeSynced();
        } catch (const dos::DosError&) {
            // A file failed: what was printed so far still goes to the printer.
            try {
                printer_.endRun();
            } catch (const PrinterFailure&) {
            }
            throw;
        }
        printer_.endRun();
        result_.nextNumber = next_;
        return result_;
    }

  private:
    // Prints the client's invoice; false when the operator cancels the run.
    bool printInvoice(std::size_t place, const BilledClient& client) {
        bool numbered = false;  // the invoice's number is taken
        InvoiceBatch batch = ahead_->first(place, next_);
        for (;;) {
            std::size_t printed = 0;
            for (const InvoiceStep& step : batch.steps) {
                printer_.append(std::string_view(batch.bytes).substr(printed, step.at - printed));
                printed = step.at;
                switch (step.kind) {
                    case InvoiceStep::Kind::Ask: {
                        const Answer answer = questions_.printInvoiceFor(client.name);
                        if (answer != Answer::Yes) {
                            if (numbered) {
                                ++next_;  // its first page is on paper: the number is spent
                            }
                            // No: skipped, no footer, no summary.
                            return answer != Answer::Cancel;
                        }
                        if (!numbered) {
                            // The number is taken before a byte of the invoice is printed.
                            counter_.write(next_ + 1);
                            numbered = true;
                        }
                        break;
                    }
                    case InvoiceStep::Kind::EndSheet:
                        printer_.endSheet();
                        break;
                    case InvoiceStep::Kind::PageDone:
                        questions_.pageDone();
                        break;
                    case InvoiceStep::Kind::Fail:
                        std::rethrow_exception(batch.failure);
                    case InvoiceStep::Kind::Done:
                        finish(client, batch.sums);
                        return true;
                }
            }
            printer_.append(std::string_view(batch.bytes).substr(printed));
            ahead_->giveBack(std::move(batch.bytes));
            batch = ahead_->next();
        }
    }

    // The invoice's summary in BILLING.RPT, its amount in the run's.
    void finish(const BilledClient& client, const InvoiceSums& sums) {
        InvoiceSummary s;
        s.ClientName = client.name;
        s.Total = sums.total;
        s.AirlineSum = sums.airline;
        s.CourierSum = sums.courier;
        s.AgentSum = sums.agent;
        s.RunDate = date_;
        s.InvoiceNumber = next_;
        ++next_;  // korv1.inv holds it already
        writeInvoiceSummary(rpt_->buffer(), s);
        rpt_->flush();
        Currency grand = Currency::fromDouble(result_.grandTotal);
        addMoney(grand, sums.total);
        result_.grandTotal = static_cast<float>(grand.toDouble());
        result_.invoices += 1;
    }

    InvoiceQuestions& questions_;
    RunPrinter printer_;
    const ClientTable& table_;
    InvoiceLines& lines_;
    std::optional<WorkFileWriter> rpt_;
    InvoiceCounterFile counter_;
    std::optional<InvoicesAhead> ahead_;
    std::int32_t next_ = 0;
    std::string date_;
    InvoiceRunResult result_;
};

}  // namespace

InvoiceRunResult runInvoices(InvoiceQuestions& questions, InvoicePrinter& printer,
                             std::size_t memoryBudget, std::size_t tableRanges) {
    {
        // One pass over BILLING.TMP (its stretches read at once) finds the clients and gathers
        // each one's jobs.
        InvoiceLines lines(kJobsPerPage, memoryBudget);
        const ClientTable table = readClientTable(&lines, tableRanges);
        if (table.lines > 0) {
            InvoiceRun run(questions, printer, table, lines);
            return run.run();
        }
    }
    dos::files().remove(kBillingTmp);
    InvoiceRunResult none;
    none.end = InvoiceRunResult::End::NoData;
    return none;
}

}  // namespace ledger
