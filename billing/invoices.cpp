#include "billing/invoices.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "billing/invoice_layout.h"
#include "billing/run_errors.h"
#include "billing/work_files.h"
#include "boxes/messages.h"
#include "dos/basic.h"
#include "dos/clock.h"
#include "dos/filesystem.h"
#include "dos/printer.h"
#include "toolkit/toolkit.h"

namespace billing {

namespace {

using dos::basic::Currency;

constexpr int kJobsPerPage = 35;
// How many lines of an invoice are read at once.
constexpr std::size_t kBatch = 16;
constexpr std::size_t kFlushBytes = 1 << 16;

// Where a line of BILLING.TMP is: its offset and its length in one number. The items an
// invoice reads stand at the start of a line, so a longer line is read as its first 16 MiB.
constexpr int kLengthBits = 24;
constexpr std::uint64_t kLongestLine = (1u << kLengthBits) - 1;
constexpr std::uint64_t kFarthestOffset = (1ull << (64 - kLengthBits)) - 1;

std::uint64_t placeOf(std::uint64_t offset, std::size_t length) {
    if (offset > kFarthestOffset) {
        throw dos::DosError(dos::ErrorKind::BadRecordNumber, std::string(kBillingTmp));
    }
    return offset << kLengthBits | std::min<std::uint64_t>(length, kLongestLine);
}
std::uint64_t offsetOf(std::uint64_t place) {
    return place >> kLengthBits;
}
std::size_t lengthOf(std::uint64_t place) {
    return static_cast<std::size_t>(place & kLongestLine);
}

// A client of the run: its name as BILLING.TMP holds it and where its lines are.
struct Client {
    std::string name;
    std::vector<std::uint64_t> lines;  // placeOf each line, in the order of the file
};

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The distinct client names of BILLING.TMP in order of first appearance, compared as exact
// text, each with the offsets of its lines in the order of the file.
struct ClientTable {
    std::vector<Client> clients;
    long long lines = 0;
};

ClientTable readClientTable(WorkFileReader& tmp) {
    ClientTable table;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index;
    std::string_view line;
    std::uint64_t offset = 0;
    std::size_t last = 0;
    while (tmp.next(line, offset)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            continue;  // a blank line holds no entry
        }
        const std::string_view name = billingEntryClientName(line);
        std::size_t at = last;
        if (table.clients.empty() || table.clients[last].name != name) {
            auto it = index.find(name);
            if (it == index.end()) {
                it = index.emplace(std::string(name), table.clients.size()).first;
                table.clients.push_back(Client{std::string(name), {}});
            }
            at = it->second;
        }
        table.clients[at].lines.push_back(placeOf(offset, line.size()));
        last = at;
        ++table.lines;
    }
    return table;
}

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
        std::memcpy(bytes, text.data(), text.size());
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

// The printer of the run: lines gathered and handed on a sheet at a time, before every
// question to the operator and at every sheet end. A failure of the printer leaves as
// PrinterFailure.
class RunPrinter {
  public:
    RunPrinter() {
        guard([] { boxes::SelectPrinterPort(); });
        feedsItself_ = tk::printer().FeedsItself();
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
        guard([this] { tk::printer().Print(pending_); });
        pending_.clear();
        sheetOpen_ = true;
    }
    void endSheet() {
        flush();
        if (sheetOpen_) {
            guard([] { tk::printer().EndSheet(); });
            sheetOpen_ = false;
        }
    }
    void endRun() {
        endSheet();
        guard([] { tk::printer().EndDoc(); });
    }

  private:
    template <class F>
    static void guard(F&& f) {
        try {
            f();
        } catch (const dos::DosError& e) {
            throw PrinterFailure{e};
        }
    }
    // Every invoice on the port has its number counted: what does not reach the printer is kept.
    dos::PrintRun run_{dos::PrintRun::Unsent::Kept};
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

// A fixed-point sum; one beyond the type's range is an overflow, as BASIC reports it.
void addCurrency(Currency& sum, Currency value) {
    std::int64_t units = 0;
    if (__builtin_add_overflow(sum.units(), value.units(), &units)) {
        throw dos::DosError(dos::ErrorKind::Overflow, "Overflow");
    }
    sum = Currency::fromUnits(units);
}

// A single-precision sum: the addition in double precision, the result kept as a single.
void addSingle(float& sum, double value) {
    sum = static_cast<float>(static_cast<double>(sum) + value);
}

class InvoiceRun {
  public:
    InvoiceRun(const InvoicePrompts& prompts, WorkFileReader& tmp, ClientTable& table)
        : prompts_(prompts), tmp_(tmp), table_(table) {}

    InvoiceRunResult run() {
        next_ = readInvoiceCounter();
        date_ = dos::dateText();
        try {
            rpt_.emplace(kBillingRpt);
            for (const Client& client : table_.clients) {
                if (!printInvoice(client)) {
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
        return result_;
    }

  private:
    // Prints the client's invoice; false when the operator cancels the run.
    bool printInvoice(const Client& client) {
        Invoice inv;
        const std::size_t count = client.lines.size();
        // The lines are read a few at a time, so that the waits for their memory overlap.
        std::array<BillingEntryView, kBatch> batch;
        std::size_t batched = 0, used = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (used == batched) {
                const std::size_t n = tmp_.linesStayValid() ? std::min(kBatch, count - i) : 1;
                for (std::size_t k = 0; k < n; ++k) {
                    const std::uint64_t place = client.lines[i + k];
                    tmp_.prefetch(offsetOf(place), lengthOf(place));
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const std::uint64_t place = client.lines[i + k];
                    batch[k] = readBillingEntryView(tmp_.lineAt(offsetOf(place), lengthOf(place)));
                }
                batched = n;
                used = 0;
            }
            const BillingEntryView& e = batch[used++];
            if (inv.headerPending && (inv.page == 1 || !printer_.feedsItself())) {
                printer_.flush();
                const int answer = prompts_.PrintInvoiceFor(client.name);
                if (answer == tk::IdCancel) {
                    return false;
                }
                if (answer != tk::IdYes) {
                    return true;  // skipped: no footer, no summary, no number
                }
            }
            ++inv.jobsOnPage;
            const ChargeValues::Total& total = charges_.total(e.TotalCharge);
            addCurrency(inv.total, total.amount);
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
                    prompts_.PageDone();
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
        writeInvoiceSummary(rpt_->buffer(), s);
        rpt_->flush();
        Currency grand = Currency::fromDouble(result_.grandTotal);
        addCurrency(grand, inv.total);
        result_.grandTotal = static_cast<float>(grand.toDouble());
        result_.invoices += 1;
        ++next_;
        // The number is spent: on disk before the next client is asked for.
        writeInvoiceCounter(next_);
        return true;
    }

    const InvoicePrompts& prompts_;
    WorkFileReader& tmp_;
    ClientTable& table_;
    RunPrinter printer_;
    std::optional<WorkFileWriter> rpt_;
    ChargeValues charges_;
    std::int32_t next_ = 0;
    std::string date_;
    InvoiceRunResult result_;
};

}  // namespace

InvoicePrompts operatorPrompts() {
    InvoicePrompts p;
    p.PrintInvoiceFor = [](std::string_view clientName) {
        return tk::MsgBox(invoicePromptText(clientName), tk::MbYesNoCancel, "Continue?");
    };
    p.PageDone = [] { tk::MsgBox("When page done, Insert New Page", tk::MbOk, "Continue?"); };
    return p;
}

InvoiceRunResult printInvoiceRun(const InvoicePrompts& prompts) {
    ClientTable table;
    {
        WorkFileReader tmp(kBillingTmp);
        table = readClientTable(tmp);
        if (table.lines > 0) {
            InvoiceRun run(prompts, tmp, table);
            return run.run();
        }
    }
    dos::files().remove(kBillingTmp);
    InvoiceRunResult none;
    none.end = InvoiceRunResult::End::NoData;
    return none;
}

void PrintInvoices() {
    InvoiceRunResult result;
    try {
        result = printInvoiceRun(operatorPrompts());
    } catch (const PrinterFailure&) {
        // Whatever the port said, the invoices cannot go on: the operator is told.
        boxes::ShowPrinterNotReady("Error!");
        return;
    } catch (const dos::DosError& e) {
        reportRunFileError(e);
        return;
    }
    if (result.end == InvoiceRunResult::End::NoData) {
        tk::MsgBox("No Account data in selected file(s)", tk::MbOk, "No Data");
        return;
    }
    tk::MsgBox("Total of:" + dos::basic::strSingle(result.invoices) + " Invoices printed\r" +
                   "Total amount: $" + dos::basic::strSingle(result.grandTotal),
               tk::MbOk, "Billing Data");
}

}  // namespace billing
