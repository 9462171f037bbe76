#include "ledger/invoice_run.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dos/basic.h"
#include "dos/clock.h"
#include "dos/filesystem.h"
#include "ledger/client_table.h"
#include "ledger/invoice_layout.h"
#include "ledger/invoice_lines.h"
#include "ledger/money.h"
#include "ledger/work_files.h"

namespace ledger {

namespace {

using dos::basic::Currency;

constexpr int kJobsPerPage = 35;
constexpr std::size_t kFlushBytes = 1 << 16;

// The numbers of the charge texts met so far: an office bills the same few amounts over
// and over, and each text is converted once (a slot per text of at most 8 bytes; two texts
// that share a slot take turns).
class ChargeValues {
  public:
    struct Total {
        Currency amount;      // rounded to 1/10000
        std::string printed;  // in the job line's mask
    };

    double value(std::string_view text) {
        if (text.size() > kKeyBytes) {
            return dos::basic::val(text);
        }
        const Key key = keyOf(text);
        ValueSlot& slot = values_[slotOf(key)];
        if (!slot.used || slot.key != key) {
            slot = ValueSlot{key, true, dos::basic::val(text)};
        }
        return slot.value;
    }

    const Total& total(std::string_view text) {
        if (text.size() > kKeyBytes) {
            scratch_ = makeTotal(text);
            return scratch_;
        }
        const Key key = keyOf(text);
        TotalSlot& slot = totals_[slotOf(key)];
        if (!slot.used || slot.key != key) {
            slot.total = makeTotal(text);
            slot.key = key;
            slot.used = true;
        }
        return slot.total;
    }

  private:
    static constexpr int kSlotBits = 12;
    static constexpr std::size_t kKeyBytes = 8;
    // A text's bytes and its length.
    struct Key {
        std::uint64_t bytes = 0;
        std::size_t length = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct ValueSlot {
        Key key;
        bool used = false;
        double value = 0;
    };
    struct TotalSlot {
        Key key;
        bool used = false;
        Total total;
    };

    static Total makeTotal(std::string_view text) {
        const double v = dos::basic::val(text);
        return Total{Currency::fromDouble(v), jobAmountText(v)};
    }
    static Key keyOf(std::string_view text) {
        char bytes[kKeyBytes] = {};
        if (!text.empty()) {  // an empty item's view may hold no storage at all
            std::memcpy(bytes, text.data(), text.size());
        }
        Key key;
        std::memcpy(&key.bytes, bytes, sizeof key.bytes);
        key.length = text.size();
        return key;
    }
    static std::size_t slotOf(const Key& key) {
        const std::uint64_t mixed = (key.bytes ^ key.length) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
    }
    std::vector<ValueSlot> values_ = std::vector<ValueSlot>(1u << kSlotBits);
    std::vector<TotalSlot> totals_ = std::vector<TotalSlot>(1u << kSlotBits);
    Total scratch_;
};

// The lines of the run gathered and handed to the printer a sheet at a time, before every
// question to the operator and at every sheet end.
class RunPrinter {
  public:
    explicit RunPrinter(InvoicePrinter& printer) : printer_(printer) {
        printer_.begin();
        feedsItself_ = printer_.feedsItself();
    }
    bool feedsItself() const { return feedsItself_; }

    void line(std::string_view text) {
        pending_ += text;
        pending_ += "\r\n";
    }
    // The lines are gathered here; each ends with line(""), or with CR LF appended.
    std::string& pending() { return pending_; }
    void emptyLines(int n) {
        for (int i = 0; i < n; ++i) {
            pending_ += "\r\n";
        }
    }
    void flushIfLarge() {
        if (pending_.size() >= kFlushBytes) {
            flush();
        }
    }
    void flush() {
        if (pending_.empty()) {
            return;
        }
        printer_.print(pending_);
        sheetOpen_ = pending_.back() != '\f';
        pending_.clear();
    }
    void endSheet() {
        if (feedsItself_) {
            // The form feed that ends the sheet goes with the sheet's bytes; they reach the
            // printer when they fill a block (or before a question).
            if (!pending_.empty() ? pending_.back() != '\f' : sheetOpen_) {
                pending_ += '\f';
                sheetOpen_ = false;
            }
            return;
        }
        flush();
        if (sheetOpen_) {
            printer_.endSheet();
            sheetOpen_ = false;
        }
    }
    void endRun() {
        endSheet();
        flush();
        printer_.endRun();
    }

  private:
    InvoicePrinter& printer_;
    std::string pending_;
    bool sheetOpen_ = false;
    bool feedsItself_ = false;
};

// One invoice being printed.
struct Invoice {
    int page = 1;
    Currency total;
    float airline = 0;
    float courier = 0;
    float agent = 0;
    int linesLeft = kJobsPerPage;
    int jobsOnPage = 0;
    bool headerPending = true;
};

class InvoiceRun {
  public:
    InvoiceRun(InvoiceQuestions& questions, InvoicePrinter& printer, const ClientTable& table,
               InvoiceLines& lines)
        : questions_(questions), printer_(printer), table_(table), lines_(lines) {}

    InvoiceRunResult run() {
        next_ = readInvoiceCounter();
        date_ = dos::dateText();
        try {
            rpt_.emplace(kBillingRpt, WorkFileWriter::Mode::InPlace);
            for (std::size_t place = 0; place < table_.clients.size(); ++place) {
                if (!printInvoice(place, table_.clients[place])) {
                    result_.end = InvoiceRunResult::End::Cancelled;
                    break;
                }
            }
            writeInvoiceCounter(next_);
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
        Invoice inv;
        bool numbered = false;  // the invoice's number is taken
        InvoiceLines::Cursor jobs = lines_.jobsOf(place);
        BillingEntryView e;
        while (jobs.next(e)) {
            if (inv.headerPending && (inv.page == 1 || !printer_.feedsItself())) {
                printer_.flush();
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
                    writeInvoiceCounter(next_ + 1);
                    numbered = true;
                }
            }
            ++inv.jobsOnPage;
            const ChargeValues::Total& total = charges_.total(e.TotalCharge);
            addMoney(inv.total, total.amount);
            addSingle(inv.airline, charges_.value(e.AirlineCharge));
            addSingle(inv.courier, charges_.value(e.CourierCharge));
            addSingle(inv.agent, charges_.value(e.AgentCharge));
            if (inv.headerPending) {
                for (const std::string& l : invoiceHeader(client.name, e.ClientAddress,
                                                          e.ClientCity, date_, next_, inv.page)) {
                    printer_.line(l);
                }
            }
            appendJobLine(printer_.pending(), e.JobDate, e.RefJob, e.DestName, total.printed);
            --inv.linesLeft;
            inv.headerPending = false;
            if (inv.jobsOnPage >= kJobsPerPage) {
                printer_.line(pageBreakLine());
                printer_.endSheet();
                if (!printer_.feedsItself()) {
                    questions_.pageDone();
                }
                ++inv.page;
                inv.linesLeft = kJobsPerPage;
                inv.jobsOnPage = 0;
                inv.headerPending = true;
            }
            printer_.flushIfLarge();
        }
        printer_.emptyLines(inv.linesLeft);
        for (const std::string& l : invoiceFooter(inv.total)) {
            printer_.line(l);
        }
        printer_.endSheet();

        InvoiceSummary s;
        s.ClientName = client.name;
        s.Total = inv.total;
        s.AirlineSum = inv.airline;
        s.CourierSum = inv.courier;
        s.AgentSum = inv.agent;
        s.RunDate = date_;
        s.InvoiceNumber = next_;
        ++next_;  // korv1.inv holds it already
        writeInvoiceSummary(rpt_->buffer(), s);
        rpt_->flush();
        Currency grand = Currency::fromDouble(result_.grandTotal);
        addMoney(grand, inv.total);
        result_.grandTotal = static_cast<float>(grand.toDouble());
        result_.invoices += 1;
        return true;
    }

    InvoiceQuestions& questions_;
    RunPrinter printer_;
    const ClientTable& table_;
    InvoiceLines& lines_;
    std::optional<WorkFileWriter> rpt_;
    ChargeValues charges_;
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
