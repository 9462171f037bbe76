#include "ledger/client_table.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "ledger/invoice_lines.h"
#include "ledger/name_index.h"

namespace ledger {

namespace {

constexpr std::size_t kMostRanges = 14;
constexpr std::uint64_t kRangeBytes = 4u << 20;  // a thread is not worth less

// The entries of tmp's lines into table, their clients found through index, each handed to
// each with its client's place (unless each is nullptr: then only the names are read, and a
// whole entry only where a new client is met).
template <typename Each>
void readEntries(WorkFileReader& tmp, ClientTable& table, NameIndex& index, const Each& each) {
    constexpr bool kEach = !std::is_same_v<Each, std::nullptr_t>;
    // The client's place, a new one added with the address and city of entry().
    const auto placeOf = [&](std::string_view name, const auto& entry) {
        std::size_t at = index.find(name, table.clients);
        if (at == NameIndex::kNone) {
            const BillingEntryView e = entry();
            at = table.clients.size();
            table.clients.push_back(BilledClient{std::string(name), std::string(e.ClientAddress),
                                                 std::string(e.ClientCity)});
            index.add(at, name);
        }
        return at;
    };
    std::string_view line;
    std::uint64_t offset = 0;
    while (tmp.next(line, offset)) {
        if (isBlankLine(line)) {
            continue;  // a blank line holds no entry
        }
        if constexpr (kEach) {
            // Made in place for each line: copied from a returned value, its fresh stores
            // would be read back at other widths, which stalls.
            const BillingEntryView e = readBillingEntryView(line);
            each(placeOf(e.ClientName, [&e] { return e; }), e);
        } else {
            placeOf(billingEntryClientName(line), [line] { return readBillingEntryView(line); });
        }
        ++table.lines;
    }
}

std::size_t rangesFor(std::uint64_t bytes) {
    const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1u);
    const std::uint64_t bySize = std::max<std::uint64_t>(bytes / kRangeBytes, 1);
    return static_cast<std::size_t>(std::min<std::uint64_t>({cores, kMostRanges, bySize}));
}

// What a stretch of the file found: its own clients, in the order it met them.
struct Range {
    ClientTable table;
    NameIndex index;
    bool endedText = false;    // a Ctrl+Z (or the file's end) came before the stretch's end
    std::exception_ptr error;  // what the stretch threw
};

}  // namespace

ClientTable readClientTable(WorkFileReader& tmp, const EntryVisitor& each) {
    ClientTable table;
    NameIndex index;
    if (each) {
        readEntries(tmp, table, index, each);
    } else {
        readEntries(tmp, table, index, nullptr);
    }
    return table;
}

ClientTable readClientTable(InvoiceLines* lines, std::size_t ranges) {
    WorkFileReader tmp(kBillingTmp);
    const std::size_t count = ranges > 0 ? ranges : rangesFor(tmp.size());
    const std::vector<std::uint64_t> starts = tmp.ranges(count);
    if (lines != nullptr) {
        lines->divide(count);
    }
    std::vector<Range> found(count);
    const auto read = [&](std::size_t i) noexcept {
        Range& r = found[i];
        try {
            WorkFileReader stretch = tmp.range(starts[i], starts[i + 1]);
            if (lines != nullptr) {
                InvoiceLines::Part& part = lines->part(i);
                readEntries(stretch, r.table, r.index,
                            [&part](std::size_t client, const BillingEntryView& e) {
                                part.add(client, e);
                            });
            } else {
                readEntries(stretch, r.table, r.index, nullptr);
            }
            r.endedText = stretch.endedEarly();
        } catch (...) {
            r.error = std::current_exception();
        }
    };
    {
        // The first stretch on this thread, each other on one of its own (or here too, when
        // no thread can be had).
        std::vector<std::jthread> workers;
        workers.reserve(count);
        std::vector<std::size_t> here = {0};
        for (std::size_t i = 1; i < count; ++i) {
            try {
                workers.emplace_back(read, i);
            } catch (const std::system_error&) {
                here.push_back(i);
            }
        }
        for (const std::size_t i : here) {
            read(i);
        }
    }  // every thread joined

    // The stretches in file order, as one pass meets them: the first error is the one the
    // pass would throw; the text ends with the stretch where it ends.
    ClientTable table;
    NameIndex index;
    std::vector<std::vector<std::uint32_t>> places;
    for (Range& r : found) {
        if (r.error) {
            std::rethrow_exception(r.error);
        }
        std::vector<std::uint32_t>& local = places.emplace_back();
        local.reserve(r.table.clients.size());
        for (BilledClient& c : r.table.clients) {
            std::size_t at = index.find(c.name, table.clients);
            if (at == NameIndex::kNone) {
                at = table.clients.size();
                table.clients.push_back(std::move(c));
                index.add(at, table.clients.back().name);
            }
            local.push_back(static_cast<std::uint32_t>(at));
        }
        table.lines += r.table.lines;
        if (r.endedText) {
            break;
        }
    }
    if (lines != nullptr) {
        lines->join(places, table.clients.size());
    }
    return table;
}

std::vector<BilledClient> readBilledClients(std::size_t ranges) {
    return readClientTable(nullptr, ranges).clients;
}

}  // namespace ledger
