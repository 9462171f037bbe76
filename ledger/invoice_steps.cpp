/*
 * Turns one client's jobs into the bytes and steps of its invoice, and hands them on in batches.
 * InvoiceSteps::work reads the jobs through a cursor, adds up their charges, appends headers, job
 * lines and page breaks to the current batch, and closes the invoice with filler lines, the footer
 * and a Done step. The charges come from ChargeValues, whose tables outlast a single invoice and
 * are changed without a lock, so one InvoiceSteps must not work on two invoices at once. Sums and
 * page state live in work and start afresh with each call.
 */
#include "ledger/invoice_steps.h"

#include <cstring>
#include <utility>

#include "ledger/invoice_layout.h"
#include "ledger/money.h"

namespace ledger {

namespace {

using Kind = InvoiceStep::Kind;

// Built on the first call and then shared; C++ makes that first initialization safe when several
// workers arrive together.
const std::string& pageBreak() {
    static const std::string line = pageBreakLine();
    return line;
}

}  // namespace

double InvoiceSteps::ChargeValues::value(std::string_view text) {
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

// The reference lasts only until a later call refills the same slot or scratch_, so fill copies
// the result at once.
const InvoiceSteps::ChargeValues::Total& InvoiceSteps::ChargeValues::total(std::string_view text) {
    if (text.size() > kKeyBytes) {
        scratch_ = makeTotal(text);
        return scratch_;
    }
    const Key key = keyOf(text);
    TotalSlot& slot = totals_[slotOf(key)];
    // An unfilled slot has the same key as an empty text, so used must be tested too. makeTotal
    // runs before the key changes: if it throws, the slot keeps its old, matching pair.
    if (!slot.used || slot.key != key) {
        slot.total = makeTotal(text);
        slot.key = key;
        slot.used = true;
    }
    return slot.total;
}

const InvoiceSteps::ChargeValues::Charges& InvoiceSteps::ChargeValues::charges(
    std::uint32_t set, const BillingEntryView& job) {
    if (set == 0) {
        fill(own_, job);
        return own_;
    }
    // The product wraps at 32 bits and its top 12 bits pick the slot: set 1 gives 0x9E3, slot
    // 2531. On a hit the job's texts are not read, so jobs with the same set must carry the same
    // charges.
    SetSlot& slot = sets_[(set * 0x9E3779B1u) >> (32 - kSetBits)];
    if (slot.set != set) {
        slot.set = 0;  // until it holds the set's whole (a charge beyond range throws)
        fill(slot.charges, job);
        slot.set = set;
    }
    return slot.charges;
}

void InvoiceSteps::ChargeValues::fill(Charges& out, const BillingEntryView& job) {
    out.total = total(job.TotalCharge);
    out.airline = value(job.AirlineCharge);
    out.courier = value(job.CourierCharge);
    out.agent = value(job.AgentCharge);
}

InvoiceSteps::ChargeValues::Total InvoiceSteps::ChargeValues::makeTotal(std::string_view text) {
    const double v = dos::basic::val(text);
    return Total{dos::basic::Currency::fromDouble(v), jobAmountText(v)};
}

// Short texts are padded with zero bytes to fill the key; the length keeps a text apart from one
// that really ends in zero bytes.
InvoiceSteps::ChargeValues::Key InvoiceSteps::ChargeValues::keyOf(std::string_view text) {
    char bytes[kKeyBytes] = {};
    if (!text.empty()) {  // an empty item's view may hold no storage at all
        std::memcpy(bytes, text.data(), text.size());
    }
    Key key;
    std::memcpy(&key.bytes, bytes, sizeof key.bytes);
    key.length = text.size();
    return key;
}

// The top 12 bits of the product give 0 to 4095, exactly the tables' range; an empty text lands in
// slot 0.
std::size_t InvoiceSteps::ChargeValues::slotOf(const Key& key) {
    const std::uint64_t mixed = (key.bytes ^ key.length) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
}

InvoiceSteps::InvoiceSteps(InvoiceLines& lines, std::string runDate, bool feedsItself, Spare spare)
    : lines_(lines),
      date_(std::move(runDate)),
      feedsItself_(feedsItself),
      spare_(std::move(spare)) {}

bool InvoiceSteps::work(std::size_t place, std::string_view clientName, std::int32_t number,
                        const Emit& emit) {
    const auto fresh = [this] {
        InvoiceBatch b;
        if (spare_) {
            b.bytes = spare_();
            b.bytes.clear();
        }
        // The extra eighth (16384 bytes over 131072) leaves room for the job that crosses the
        // limit, since the size is checked only after a whole job.
        b.bytes.reserve(kBatchBytes + (kBatchBytes >> 3));
        return b;
    };
    InvoiceBatch batch = fresh();
    bool handedBytes = false;  // an earlier batch of the invoice held bytes
    char lastHanded = 0;       // the last of them
    const auto step = [&batch](Kind kind) { batch.steps.push_back({kind, batch.bytes.size()}); };
    const auto line = [&batch](std::string_view text) {
        batch.bytes += text;
        batch.bytes += "\r\n";
    };
    const auto endSheet = [&] {
        if (feedsItself_ && (!batch.bytes.empty() || handedBytes)) {
            // The sheet ends with a form feed among its bytes, unless one just ended it.
            if ((!batch.bytes.empty() ? batch.bytes.back() : lastHanded) != '\f') {
                batch.bytes += '\f';
            }
            return;
        }
        step(Kind::EndSheet);  // the printer's own end of a sheet, or one the run decides
    };
    // The last byte is noted before the batch is moved away, because endSheet may need it while
    // the new batch is still empty.
    const auto handOn = [&] {
        if (!batch.bytes.empty()) {
            handedBytes = true;
            lastHanded = batch.bytes.back();
        }
        InvoiceBatch full = std::exchange(batch, fresh());
        return emit(std::move(full));
    };
    // Must be called from a catch block, where current_exception still holds the error. The bytes
    // gathered so far go along and are printed before the failure is thrown.
    const auto fail = [&] {
        batch.failure = std::current_exception();
        step(Kind::Fail);
        emit(std::move(batch));
        return false;
    };

    int page = 1;
    int linesLeft = kJobsPerPage;
    int jobsOnPage = 0;
    bool headerPending = true;
    InvoiceSums sums;
    InvoiceLines::Cursor jobs = lines_.jobsOf(place);
    BillingEntryView e;
    for (;;) {
        try {
            if (!jobs.next(e)) {
                break;
            }
            // Asked only once a job is at hand, so a sheet that would hold just the footer brings
            // no question.
            if (headerPending && (page == 1 || !feedsItself_)) {
                step(Kind::Ask);
            }
            ++jobsOnPage;
            const ChargeValues::Charges& charges = charges_.charges(jobs.chargeSet(), e);
            addMoney(sums.total, charges.total.amount);
            addSingle(sums.airline, charges.airline);
            addSingle(sums.courier, charges.courier);
            addSingle(sums.agent, charges.agent);
            if (headerPending) {
                appendInvoiceHeader(batch.bytes, clientName, e.ClientAddress, e.ClientCity, date_,
                                    number, page);
            }
            appendJobLine(batch.bytes, e.JobDate, e.RefJob, e.DestName, charges.total.printed);
            --linesLeft;
            headerPending = false;
            // After exactly 35 jobs the footer falls on a further sheet without a header, below 35
            // blank lines.
            if (jobsOnPage >= kJobsPerPage) {
                line(pageBreak());
                endSheet();
                if (!feedsItself_) {
                    step(Kind::PageDone);
                }
                ++page;
                linesLeft = kJobsPerPage;
                jobsOnPage = 0;
                headerPending = true;
            }
        } catch (...) {
            return fail();
        }
        if (batch.bytes.size() >= kBatchBytes && !handOn()) {
            return false;
        }
    }
    try {
        // Fills up the unused job lines so the footer keeps its place: 3 jobs on the page leave 32
        // blank lines.
        for (int i = 0; i < linesLeft; ++i) {
            batch.bytes += "\r\n";
        }
        for (const std::string& l : invoiceFooter(sums.total)) {
            line(l);
        }
        endSheet();
    } catch (...) {
        return fail();
    }
    batch.sums = sums;
    step(Kind::Done);
    return emit(std::move(batch));
}

}  // namespace ledger
