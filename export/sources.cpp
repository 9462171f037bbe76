/*
 * Reads two kinds of data file, fixed-length records and comma-separated text, and passes their
 * contents to a TableWriter as rows of cells. exportFile chooses the reader by source:
 * exportClients and exportJobs work out a record count and walk the records through forEachRecord,
 * while exportEntries pulls items one at a time after a column list. Text is decoded from CP437 to
 * UTF-8 on the way, and oddities in the data are added to notes instead of ending the export. The
 * cells of a row must come in the order columnsOf gives for the same source.
 */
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
#include "dos/textfile.h"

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
        // The callers put the stored text in a column of its own before this one, so the
        // characters remain in the export even when the number does not.
        return Cell::number(dos::basic::val(stored));
    } catch (const dos::DosError&) {
        notes.push_back(std::string(where) + ": the " + std::string(what) + " \"" +
                        fieldText(stored) +
                        "\" is too large a number for korvane; exported without its number");
        // An empty cell keeps the later cells of the row under their own columns.
        return Cell::none();
    }
}

// A whole number read from text (a job or invoice number of a work file).
Cell integerCell(std::string_view stored, std::string_view what, std::string_view where,
                 std::vector<std::string>& notes) {
    try {
        return Cell::number(dos::basic::roundHalfEven(dos::basic::val(stored)));
    } catch (const dos::DosError&) {
        // Unlike an amount, this item has no text column beside it, so the note is what preserves
        // the stored text.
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
    // Widened to 64 bits before multiplying, since the count itself has only 16.
    const std::uint64_t read = static_cast<std::uint64_t>(count) * size;
    if (length % size != 0) {
        std::string note = std::string(fileName) + ": " + plural(length, "byte") +
                           " is not a whole number of " + std::to_string(size) +
                           "-byte records; read as korvane reads it, ";
        // With 100-byte records, 260 bytes counted as 3 records make read 300, so the third is
        // partial; 230 bytes counted as 2 make read 200, and the last 30 bytes are left out.
        if (read > length) {
            note += plural(static_cast<std::uint64_t>(count), "record") +
                    ", the last one partial (its missing text blank)";
        } else {
            note += plural(static_cast<std::uint64_t>(count), "record") + ", the last " +
                    plural(length - read, "byte") + " left out";
        }
        // The length is a whole number of records here, so a smaller count comes from the limit.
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
    // Records are numbered from 1. For a count of 600 the blocks start at 1, 257 and 513, and the
    // last one holds 600 - 513 + 1 = 88 records.
    for (std::int64_t first = 1; first <= count; first += kBlockRecords) {
        const std::int64_t n = std::min(kBlockRecords, count - first + 1);
        const std::size_t got =
            in.readAt(static_cast<std::uint64_t>(first - 1) * Rec::kSize,
                      std::span<char>(block.data(), static_cast<std::size_t>(n) * Rec::kSize));
        const auto* data = reinterpret_cast<const std::uint8_t*>(block.data());
        for (std::int64_t k = 0; k < n; ++k) {
            const std::size_t start = static_cast<std::size_t>(k) * Rec::kSize;
            // The inner min keeps the unsigned subtraction from wrapping when a record starts
            // beyond the bytes read. With 100-byte records and 250 bytes read, the third record
            // has 50 bytes and a fourth would have none.
            const std::size_t have = std::min(Rec::kSize, got - std::min(start, got));
            // The block is reused without being cleared, so bytes after those just read may belong
            // to the previous round; passing only have bytes keeps them out of the record.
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
            // This skips the row but not the number: with record 3 vacant, the rows are numbered
            // 1, 2, 4, and client_number remains the position in the file.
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
    // A path without a slash is returned whole.
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void exportJobs(const InputFile& in, std::string_view fileName, TableWriter& table,
                std::vector<std::string>& notes) {
    // The billing run counts a job file's jobs from its length, rounded.
    const std::int64_t count =
        recordCount(in.size(), core::JobRecord::kSize, core::kMaxJobRecords, fileName, notes);
    // useIsoDates reads the date from the first eight characters of this cell, so no directory may
    // precede the name: days/05-01-95.KRV would begin with "days/05-".
    const Cell file = Cell::text(baseName(fileName));
    forEachRecord<core::JobRecord>(in, count, [&](std::int64_t n, const auto& rec) {
        // Notes name the file as the caller gave it, directory included, and the job by its
        // position.
        const std::string where = std::string(fileName) + " job " + std::to_string(n);
        const auto amount = [&](const auto& field, std::string_view what) {
            return amountCell(field.view(), what, where, notes);
        };
        // Cells match the names in columnsOf by position alone, so a field added, moved or removed
        // here needs the same change there. Each charge fills two columns, the stored text and
        // then its number.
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
// One item of an entry. Text and Integer fill one column and Amount fills two, so the number of
// items differs from the number of columns: 7 invoice items make 11 columns, and 11 billing items
// make 15.
struct ItemColumn {
    Item kind;
    std::string_view what;  // for notes
};

// The entries of a work file: lines of comma-separated items, read back the way korvane reads
// them (one free-format read of all the items of an entry after another, until the end of the
// file). An entry cut short by the end of the file is what korvane stops on: it is left out.
void exportEntries(const InputFile& in, std::string_view fileName,
                   const std::vector<ItemColumn>& items, TableWriter& table,
                   std::vector<std::string>& notes) {
    // The source function holds offset and in by reference, so both have to outlive the reader.
    std::uint64_t offset = 0;
    auto reader = dos::TextReader::fromSource([&in, &offset](char* buf, std::size_t size) {
        // No further than the length it had when opened, as for the record files.
        const std::uint64_t left = in.size() - std::min(offset, in.size());
        // With 10 bytes left and a larger buffer, only 10 are asked for; once offset reaches the
        // opening size, the request is empty and 0 is returned. Text appended by korvane in the
        // meantime is thus not picked up halfway through an entry.
        const std::size_t got =
            in.readAt(offset, std::span<char>(buf, std::min<std::uint64_t>(size, left)));
        offset += got;
        return got;
    });
    // An entry is simply the next items.size() items; entry counts from 1 and serves the notes.
    for (int entry = 1; !reader.eof(); ++entry) {
        const std::string where = std::string(fileName) + " entry " + std::to_string(entry);
        // Cells are gathered here first, so that an entry cut short never reaches the table as a
        // partial row.
        std::vector<Cell> cells;
        std::size_t read = 0;
        try {
            for (const ItemColumn& column : items) {
                const std::string item = reader.readItem();
                // Counted only once the item has been read, so that the note below gives the
                // number of complete items.
                ++read;
                switch (column.kind) {
                    case Item::Text:
                        cells.push_back(textCell(item));
                        break;
                    case Item::Amount:
                        cells.push_back(textCell(item));
                        cells.push_back(amountCell(item, column.what, where, notes));
                        break;
                    case Item::Integer:
                        cells.push_back(integerCell(item, column.what, where, notes));
                        break;
                }
            }
        } catch (const dos::DosError& e) {
            // Only running out of input is handled here. Other errors, such as a failed read in
            // readAt, go on to the caller.
            if (e.kind() != dos::ErrorKind::InputPastEnd) {
                throw;
            }
            // With no item read, the previous entry was the last one and nothing is lost, so no
            // note is made.
            if (read > 0) {
                notes.push_back(where + ": the file ends after " + std::to_string(read) +
                                " of its " + std::to_string(items.size()) +
                                " items; korvane stops there, the entry is left out");
            }
            return;
        }
        table.row(cells);
    }
}

const std::vector<ItemColumn>& invoiceItems() {
    // The order is that of the items in the file, and it must also agree with the invoice names in
    // columnsOf. The list is built on the first call, and the reference stays valid afterwards.
    static const std::vector<ItemColumn> items = {
        {Item::Text, "client name"},       {Item::Amount, "invoice total"},
        {Item::Amount, "airline sum"},     {Item::Amount, "courier sum"},
        {Item::Amount, "agent sum"},       {Item::Text, "run date"},
        {Item::Integer, "invoice number"},
    };
    return items;
}

const std::vector<ItemColumn>& billingItems() {
    // Same rule as for the invoices: file order, in step with the billing names in columnsOf.
    static const std::vector<ItemColumn> items = {
        {Item::Text, "client name"},      {Item::Text, "client address"},
        {Item::Text, "client city"},      {Item::Text, "destination"},
        {Item::Text, "reference"},        {Item::Amount, "airline charge"},
        {Item::Amount, "courier charge"}, {Item::Amount, "agent charge"},
        {Item::Amount, "total charge"},   {Item::Text, "job date"},
        {Item::Integer, "job number"},
    };
    return items;
}

}  // namespace

std::string utf8FromCp437(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437) {
        // The cast matters where char is signed: byte 0x82 (é) would otherwise arrive as a
        // negative number. Such a character takes two or more bytes in UTF-8, so out may outgrow
        // the space reserved.
        dos::appendUtf8(out, dos::cp437ToUnicode(static_cast<std::uint8_t>(c)));
    }
    return out;
}

std::string fieldText(std::string_view cp437) {
    // Only padding at the end is dropped, blanks and NULs in any mix; leading and inner blanks
    // stay. A field of nothing but padding becomes an empty text.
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
            return "BILLING.RPT";
        case Source::Billing:
            return "BILLING.TMP";
        case Source::Jobs:
            // Jobs are spread over day files, so there is no single name to give, and the result
            // is empty.
            break;
    }
    return {};
}

std::vector<std::string> columnsOf(Source source) {
    // useIsoDates finds "file", "job_date" and "run_date" by these exact names; a column renamed
    // only here would keep its dates unconverted, without an error. The job_date of the jobs table
    // is absent here because it is inserted later.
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
    // Rows are added to whatever table already holds, which lets writeDatabase call this once per
    // day file. If a read throws midway, the rows already passed on remain there, and the caller
    // has to decide what becomes of them.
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
