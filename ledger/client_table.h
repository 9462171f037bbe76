// The clients of a billing run: the distinct client names of BILLING.TMP in order of first
// appearance, compared as exact text (case and padding included), as many as the file holds.
// Each keeps the address and city of its first line; the invoices are handed every entry with
// its client's place on the way, in the order of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/work_files.h"

namespace ledger {

class InvoiceLines;

struct BilledClient {
    std::string name;     // 30 characters with their padding
    std::string address;  // of the client's first line
    std::string city;
};

struct ClientTable {
    std::vector<BilledClient> clients;
    long long lines = 0;  // entries read
};

// Each entry (its views valid during the call), with the place of its client in the table
// (from 0).
using EntryVisitor = std::function<void(std::size_t client, const BillingEntryView& entry)>;

// One pass over BILLING.TMP (blank lines hold no entry), each entry handed to each when it is
// given. A line cut short throws CutEntry; a failure of the file dos::DosError.
ClientTable readClientTable(WorkFileReader& tmp, const EntryVisitor& each = {});

// The same from the file BILLING.TMP, read in `ranges` stretches at once, a thread each (0: one
// per core, at most 14, and no more than one per 4 MiB of the file), with the same table and
// the same error as one pass. With lines, each entry's job is gathered there, in a part per
// stretch (InvoiceLines::divide, then join).
ClientTable readClientTable(InvoiceLines* lines, std::size_t ranges = 0);
// The clients of BILLING.TMP, as readClientTable finds them (the envelopes).
std::vector<BilledClient> readBilledClients(std::size_t ranges = 0);

}  // namespace ledger
