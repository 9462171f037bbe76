#include "ledger/client_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "dos/error.h"

namespace ledger {

namespace {

// The names met so far, each to its place in the table: open addressing over at least twice
// as many slots as names, each slot keeping the name's hash so that only an equal hash is
// compared as text. It grows with the table: there is no fixed number of clients.
class NameIndex {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The place of the name, or kNone; the hash and the free slot are kept for add.
    std::size_t find(std::string_view name, const std::vector<BilledClient>& clients) {
        hash_ = hashOf(name);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash_ & mask;; s = (s + 1) & mask) {
            const Slot& slot = slots_[s];
            if (slot.place == 0) {
                free_ = s;
                return kNone;
            }
            if (slot.hash == hash_ && sameText(clients[slot.place - 1].name, name)) {
                return slot.place - 1;
            }
        }
    }
    // Puts the place of the name that find did not find into the slot find stopped at.
    void add(std::size_t place) {
        slots_[free_] = Slot{hash_, place + 1};
        if (++count_ * 2 > slots_.size()) {
            grow();
        }
    }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t place = 0;  // 0: free; else the place + 1
    };
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.place != 0) {
                std::size_t s = slot.hash & mask;
                while (slots_[s].place != 0) {
                    s = (s + 1) & mask;
                }
                slots_[s] = slot;
            }
        }
    }
    // Four words at these places cover a text of 8 to 32 bytes (the usual 30) whole.
    static std::array<std::size_t, 4> wordsOf(std::size_t n) { return {0, n / 4, n / 2, n - 8}; }
    // Equal texts; one of 8 to 32 bytes compared as its four words.
    static bool sameText(std::string_view a, std::string_view b) {
        constexpr std::size_t kWord = sizeof(std::uint64_t);
        if (a.size() != b.size()) {
            return false;
        }
        if (a.size() < kWord || a.size() > 4 * kWord) {
            return a == b;
        }
        std::uint64_t diff = 0;
        for (const std::size_t at : wordsOf(a.size())) {
            std::uint64_t x = 0, y = 0;
            std::memcpy(&x, a.data() + at, kWord);
            std::memcpy(&y, b.data() + at, kWord);
            diff |= x ^ y;
        }
        return diff == 0;
    }
    // A name of 8 to 32 bytes (the usual 30) from its four words, any other as text.
    static std::uint64_t hashOf(std::string_view v) {
        constexpr std::size_t kWord = sizeof(std::uint64_t);
        if (v.size() < kWord || v.size() > 4 * kWord) {
            return std::hash<std::string_view>{}(v);
        }
        std::uint64_t h = v.size();
        for (const std::size_t at : wordsOf(v.size())) {
            std::uint64_t w = 0;
            std::memcpy(&w, v.data() + at, kWord);
            h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
            h ^= h >> 29;
        }
        return h;
    }
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::size_t count_ = 0;
    std::uint64_t hash_ = 0;
    std::size_t free_ = 0;
};

}  // namespace

ClientTable readClientTable(WorkFileReader& tmp, const EntryVisitor& each) {
    ClientTable table;
    NameIndex index;
    std::string_view line;
    std::uint64_t offset = 0;
    while (tmp.next(line, offset)) {
        if (isBlankLine(line)) {
            continue;  // a blank line holds no entry
        }
        // The whole entry where it is handed on, else only the name until a new one is met.
        BillingEntryView e;
        if (each) {
            e = readBillingEntryView(line);
        }
        const std::string_view name = each ? e.ClientName : billingEntryClientName(line);
        std::size_t at = index.find(name, table.clients);
        if (at == NameIndex::kNone) {
            if (!each) {
                e = readBillingEntryView(line);
            }
            at = table.clients.size();
            table.clients.push_back(BilledClient{std::string(name), std::string(e.ClientAddress),
                                                 std::string(e.ClientCity)});
            index.add(at);
        }
        if (each) {
            each(at, e);
        }
        ++table.lines;
    }
    return table;
}

std::vector<BilledClient> readBilledClients() {
    WorkFileReader tmp(kBillingTmp);
    return readClientTable(tmp).clients;
}

}  // namespace ledger
