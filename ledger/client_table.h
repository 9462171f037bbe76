// The clients of a billing run: the distinct client names of BILLING.TMP in order of first
// appearance, compared as exact text (case and padding included), as many as the file holds.
// Each keeps the address and city of its first line and, for the invoices, where its lines
// are, so that an invoice reads just its own lines in the order of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/work_files.h"

namespace ledger {

// Where a line of BILLING.TMP is: its offset and its length in one number. The items an
// invoice reads stand at the start of a line, so a longer line is read as its first 16 MiB.
std::uint64_t placeOf(std::uint64_t offset, std::size_t length);
inline std::uint64_t offsetOf(std::uint64_t place) {
    return place >> 24;
}
inline std::size_t lengthOf(std::uint64_t place) {
    return static_cast<std::size_t>(place & ((1u << 24) - 1));
}

struct BilledClient {
    std::string name;     // 30 characters with their padding
    std::string address;  // of the client's first line
    std::string city;
    std::vector<std::uint64_t> lines;  // placeOf each line (only when asked for)
};

struct ClientTable {
    std::vector<BilledClient> clients;
    long long lines = 0;  // entries read
};

// One pass over BILLING.TMP (blank lines hold no entry). withLines: keep where each client's
// lines are. A line cut short throws CutEntry; a failure of the file dos::DosError.
ClientTable readClientTable(WorkFileReader& tmp, bool withLines);
// The same from the file BILLING.TMP, without the lines (the envelopes).
std::vector<BilledClient> readBilledClients();

}  // namespace ledger
