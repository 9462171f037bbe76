#include "export/sources.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/client_file.h"
#include "core/client_record.h"
#include "core/job_data_file.h"
#include "core/job_record.h"
#include "core/record_count.h"
#include "dos/basic.h"
#include "dos/cp437.h"
#include "dos/error.h"
#include "ledger/work_files.h"
#include "ledger/work_items.h"

namespace korvexport {

namespace {

Cell textCell(std::string_view cp437) {
    return Cell::text(fieldText(cp437));
}

// An amount as korvane reads it: the text-to-number rule. A number beyond the range of
// numbers is what korvane stops on (an overflow); it is exported without its number.
Cell amountCell(std::string_view stored, std::string_view what, std::string_view where,
                std::vector<std::string>& notes) {
    try {
        return Cell::number(dos::basic::val(stored));
    } catch (const dos::DosError&) {
        notes.push_back(std::string(where) + ": the " + std::string(what) + " \"" +
                        fieldText(stored) +
                        "\" is too large a number for korvane; exported without its number");
        return Cell::none();
    }
}

// A whole number read from text (a job or invoice number of a work file).
Cell integerCell(std::string_view stored, std::string_view what, std::string_view where,
                 std::vector<std::string>& notes) {
    try {
        return Cell::number(dos::basic::roundHalfEven(dos::basic::val(stored)));
    } catch (const dos::DosError&) {
        notes.push_back(std::string(where) + ": the " + std::string(what) + " \"" +
                        fieldText(stored) + "\" is too large a number; exported without it");
        return Cell::none();
    }
}

std::string plural(std::uint64_t n, std::string_view word) {
    return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// The number of records korvane takes from a file of this length, with a note when the
// length is not a whole number of records.
std::int64_t recordCount(std::uint64_t length, std::uint64_t size, std::int16_t limit,
                         std::string_view fileName, std::vector<std::string>& notes) {
    const std::int16_t count = core::roundedRecordCount(length, size, limit);
    const std::uint64_t read = static_cast<std::uint64_t>(count) * size;
    if (length % size != 0) {
        std::string note = std::string(fileName) + ": " + plural(length, "byte") +
                           " is not a whole number of " + std::to_string(size) +
                           "-byte records; read as korvane reads it, ";
        if (read > length) {
            note += plural(static_cast<std::uint64_t>(count), "record") +
                    ", the last one partial (its missing text blank)";
        } else {
            note += plural(static_cast<std::uint64_t>(count), "record") + ", the last " +
                    plural(length - read, "byte") + " left out";
        }
        notes.push_back(note);
    } else if (read < length) {
        notes.push_back(std::string(fileName) + ": korvane reads only its first " +
                        plural(static_cast<std::uint64_t>(count), "record"));
    }
    return count;
}

// The records 1 to count of a file of fixed-length records, as korvane's record readers take
// them (a partial last record filled as they fill it), read a block of records at a time.
template <class Rec, class Each>
void forEachRecord(const InputFile& in, std::int64_t count, Each each) {
    constexpr std::int64_t kBlockRecords = 256;
    std::vector<char> block(static_cast<std::size_t>(kBlockRecords) * Rec::kSize);
    for (std::int64_t first = 1; first <= count; first += kBlockRecords) {
        const std::int64_t n = std::min(kBlockRecords, count - first + 1);
        const std::size_t got =
            in.readAt(static_cast<std::uint64_t>(first - 1) * Rec::kSize,
                      std::span<char>(block.data(), static_cast<std::size_t>(n) * Rec::kSize));
        const auto* data = reinterpret_cast<const std::uint8_t*>(block.data());
        for (std::int64_t k = 0; k < n; ++k) {
            const std::size_t start = static_cast<std::size_t>(k) * Rec::kSize;
            const std::size_t have = std::min(Rec::kSize, got - std::min(start, got));
            each(first + k,
                 Rec::fromPartialBytes(std::span<const std::uint8_t>(data + start, have)));
        }
    }
}

void exportClients(const InputFile& in, std::string_view fileName, TableWriter& table,
                   std::vector<std::string>& notes) {
    const std::int64_t count =
        recordCount(in.size(), core::ClientRecord::kSize, core::kMaxClientRecords, fileName, notes);
    forEachRecord<core::ClientRecord>(in, count, [&](std::int64_t n, const auto& rec) {
        // A removed client holds the vacant record, whose name begins with the vacant mark.
        if (core::nameStartsWithVacantMark(rec)) {
            return;
        }
        table.row({Cell::number(static_cast<double>(n)), textCell(rec.Name.view()),
                   textCell(rec.Address.view()), textCell(rec.City.view()),
                   textCell(rec.Phone.view()), textCell(rec.Contact.view()),
                   Cell::number(rec.BillingFrequency),
                   Cell::text(std::string(core::billingName(rec.BillingFrequency)))});
    });
}

std::string baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void exportJobs(const InputFile& in, std::string_view fileName, TableWriter& table,
                std::vector<std::string>& notes) {
    // The billing run counts a job file's jobs from its length, rounded.
    const std::int64_t count =
        recordCount(in.size(), core::JobRecord::kSize, core::kMaxJobRecords, fileName, notes);
    const Cell file = Cell::text(baseName(fileName));
    forEachRecord<core::JobRecord>(in, count, [&](std::int64_t n, const auto& rec) {
        const std::string where = std::string(fileName) + " job " + std::to_string(n);
        const auto amount = [&](const auto& field, std::string_view what) {
            return amountCell(field.view(), what, where, notes);
        };
        table.row({file,
                   Cell::number(static_cast<double>(n)),
                   Cell::number(rec.ClientNumber),
                   textCell(rec.ClientName.view()),
                   textCell(rec.ClientAddress.view()),
                   textCell(rec.ClientCity.view()),
                   textCell(rec.DestName.view()),
                   textCell(rec.DestAddress.view()),
                   textCell(rec.DestCity.view()),
                   textCell(rec.Caller.view()),
                   textCell(rec.Pieces.view()),
                   textCell(rec.Weight.view()),
                   textCell(rec.Via.view()),
                   textCell(rec.ETA.view()),
                   textCell(rec.BillNo.view()),
                   textCell(rec.RefJob.view()),
                   textCell(rec.Memo.view()),
                   textCell(rec.Courier.view()),
                   textCell(rec.POD.view()),
                   textCell(rec.AirlineCharge.view()),
                   amount(rec.AirlineCharge, "airline charge"),
                   textCell(rec.CourierCharge.view()),
                   amount(rec.CourierCharge, "courier charge"),
                   textCell(rec.AgentCharge.view()),
                   amount(rec.AgentCharge, "agent charge"),
                   textCell(rec.TotalCharge.view()),
                   amount(rec.TotalCharge, "total charge"),
                   Cell::number(rec.BillingFrequency),
                   Cell::text(std::string(core::billingName(rec.BillingFrequency)))});
    });
}

// How one item of a work file's entry becomes cells.
enum class Item { Text, Amount, Integer };
struct ItemColumn {
    Item kind;
    std::string_view what;  // for notes
    std::size_t width = 0;  // of a quoted text item in its field
};

// The lines of an input file, read a block at a time by the work files' line rule: CR LF, LF
// or a lone CR ends a line, a Ctrl+Z the text; no further than the length it had when opened.
// A line is held as its first block at most (no entry of the work files comes near one); the
// rest of a longer line is read past, not kept.
class InputLines {
  public:
    explicit InputLines(const InputFile& in) : in_(in) {}

    // The next line without its line end; the view holds until the next call.
    bool next(std::string_view& line) {
        for (;;) {
            const std::size_t end = buf_.find_first_of("\r\n", scan_);
            if (end != std::string::npos && (end + 1 < buf_.size() || atEnd_)) {
                line = std::string_view(buf_).substr(pos_, std::min(end - pos_, kBlock));
                const bool crLf =
                    buf_[end] == '\r' && end + 1 < buf_.size() && buf_[end + 1] == '\n';
                pos_ = scan_ = end + (crLf ? 2 : 1);
                return true;
            }
            scan_ = end == std::string::npos ? buf_.size() : end;
            if (atEnd_) {
                if (pos_ >= buf_.size()) {
                    return false;
                }
                line = std::string_view(buf_).substr(pos_, std::min(buf_.size() - pos_, kBlock));
                pos_ = scan_ = buf_.size();
                return true;
            }
            buf_.erase(0, pos_);
            scan_ -= pos_;
            pos_ = 0;
            if (scan_ > kBlock) {
                buf_.erase(kBlock, scan_ - kBlock);  // past the part of the line that is kept
                scan_ = kBlock;
            }
            const std::size_t kept = buf_.size();
            const std::uint64_t left = in_.size() - std::min(offset_, in_.size());
            buf_.resize(kept + static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, left)));
            const std::size_t got =
                in_.readAt(offset_, std::span<char>(buf_.data() + kept, buf_.size() - kept));
            offset_ += got;
            buf_.resize(kept + got);
            if (const std::size_t z = buf_.find('\x1A', kept); z != std::string::npos) {
                buf_.resize(z);
                atEnd_ = true;
            }
            atEnd_ = atEnd_ || got == 0;
        }
    }

  private:
    static constexpr std::size_t kBlock = 1 << 20;
    const InputFile& in_;
    std::string buf_;
    std::size_t pos_ = 0;   // where the next line starts
    std::size_t scan_ = 0;  // how far the buffer is known to hold no line end
    std::uint64_t offset_ = 0;
    bool atEnd_ = false;
};

// The entries of a work file, read back by korvane's own rule (ledger/work_items.h): a line
// per entry. An entry cut short is what korvane stops on: it is left out, and so is the rest.
void exportEntries(const InputFile& in, std::string_view fileName,
                   const std::vector<ItemColumn>& items, TableWriter& table,
                   std::vector<std::string>& notes) {
    std::vector<std::size_t> widths;
    for (const ItemColumn& column : items) {
        widths.push_back(column.width);
    }
    std::vector<std::string_view> raw(items.size());
    InputLines lines(in);
    std::string_view line;
    for (int entry = 1; lines.next(line);) {
        if (ledger::isBlankLine(line)) {
            continue;  // a blank line holds no entry
        }
        const std::string where = std::string(fileName) + " entry " + std::to_string(entry++);
        const std::size_t read = ledger::splitItems(line, widths, raw);
        if (read < items.size()) {
            notes.push_back(where + ": the file ends after " + std::to_string(read) + " of its " +
                            std::to_string(items.size()) +
                            " items; korvane stops there, the entry is left out");
            return;
        }
        std::vector<Cell> cells;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ItemColumn& column = items[i];
            switch (column.kind) {
                case Item::Text:
                    cells.push_back(textCell(raw[i]));
                    break;
                case Item::Amount:
                    cells.push_back(textCell(raw[i]));
                    cells.push_back(amountCell(raw[i], column.what, where, notes));
                    break;
                case Item::Integer:
                    cells.push_back(integerCell(raw[i], column.what, where, notes));
                    break;
            }
        }
        table.row(cells);
    }
}

const std::vector<ItemColumn>& invoiceItems() {
    static const std::vector<ItemColumn> items = {
        {Item::Text, "client name", ledger::kBillingEntryWidths[0]},
        {Item::Amount, "invoice total"},
        {Item::Amount, "airline sum"},
        {Item::Amount, "courier sum"},
        {Item::Amount, "agent sum"},
        {Item::Text, "run date", 10},
        {Item::Integer, "invoice number"},
    };
    return items;
}

const std::vector<ItemColumn>& billingItems() {
    constexpr const auto& w = ledger::kBillingEntryWidths;
    static const std::vector<ItemColumn> items = {
        {Item::Text, "client name", w[0]},      {Item::Text, "client address", w[1]},
        {Item::Text, "client city", w[2]},      {Item::Text, "destination", w[3]},
        {Item::Text, "reference", w[4]},        {Item::Amount, "airline charge", w[5]},
        {Item::Amount, "courier charge", w[6]}, {Item::Amount, "agent charge", w[7]},
        {Item::Amount, "total charge", w[8]},   {Item::Text, "job date", w[9]},
        {Item::Integer, "job number"},
    };
    return items;
}

}  // namespace

std::string utf8FromCp437(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437) {
        dos::appendUtf8(out, dos::cp437ToUnicode(static_cast<std::uint8_t>(c)));
    }
    return out;
}

std::string fieldText(std::string_view cp437) {
    while (!cp437.empty() && (cp437.back() == ' ' || cp437.back() == '\0')) {
        cp437.remove_suffix(1);
    }
    return utf8FromCp437(cp437);
}

std::string_view defaultFileName(Source source) {
    switch (source) {
        case Source::Clients:
            return core::ClientFile::kFileName;
        case Source::Invoices:
            return ledger::kBillingRpt;
        case Source::Billing:
            return ledger::kBillingTmp;
        case Source::Jobs:
            break;
    }
    return {};
}

std::vector<std::string> columnsOf(Source source) {
    switch (source) {
        case Source::Clients:
            return {"client_number", "name",    "address",           "city",
                    "phone",         "contact", "billing_frequency", "billing"};
        case Source::Jobs:
            return {"file",
                    "tracer",
                    "client_number",
                    "client_name",
                    "client_address",
                    "client_city",
                    "dest_name",
                    "dest_address",
                    "dest_city",
                    "caller",
                    "pieces",
                    "weight",
                    "via",
                    "eta",
                    "bill_no",
                    "ref_job",
                    "memo",
                    "courier",
                    "pod",
                    "airline_charge",
                    "airline_charge_value",
                    "courier_charge",
                    "courier_charge_value",
                    "agent_charge",
                    "agent_charge_value",
                    "total_charge",
                    "total_charge_value",
                    "billing_frequency",
                    "billing"};
        case Source::Invoices:
            return {"client_name",       "invoice_total", "invoice_total_value", "airline_sum",
                    "airline_sum_value", "courier_sum",   "courier_sum_value",   "agent_sum",
                    "agent_sum_value",   "run_date",      "invoice_number"};
        case Source::Billing:
            return {"client_name",
                    "client_address",
                    "client_city",
                    "destination",
                    "ref_job",
                    "airline_charge",
                    "airline_charge_value",
                    "courier_charge",
                    "courier_charge_value",
                    "agent_charge",
                    "agent_charge_value",
                    "total_charge",
                    "total_charge_value",
                    "job_date",
                    "job_number"};
    }
    return {};
}

void exportFile(Source source, const InputFile& in, std::string_view fileName, TableWriter& table,
                std::vector<std::string>& notes) {
    switch (source) {
        case Source::Clients:
            exportClients(in, fileName, table, notes);
            break;
        case Source::Jobs:
            exportJobs(in, fileName, table, notes);
            break;
        case Source::Invoices:
            exportEntries(in, fileName, invoiceItems(), table, notes);
            break;
        case Source::Billing:
            exportEntries(in, fileName, billingItems(), table, notes);
            break;
    }
}

}  // namespace korvexport
