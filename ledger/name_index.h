// The client names met in a pass over BILLING.TMP, each to its place in a table of clients.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "ledger/client_table.h"

namespace ledger {

// The names met so far, each to its place in the table: open addressing over at least twice
// as many slots as names. A slot keeps a tag of the name's hash and length and, for a name of
// 8 to 32 bytes (the usual 30), the four words its hash reads, so that a name is found with
// one look at one slot, never at the table. The index is read for every line of a run while
// the file streams through the caches. It grows with the table: there is no fixed number of
// clients.
class NameIndex {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The place of the name, or kNone; what add needs is kept.
    std::size_t find(std::string_view name, const std::vector<BilledClient>& clients) {
        const bool words = fourWords(name.size());
        words_ = words ? wordsOf(name) : Words{};
        hash_ = words ? hashOf(name.size(), words_) : std::hash<std::string_view>{}(name);
        const std::uint32_t tag = tagOf(hash_, name.size());
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash_ & mask;; s = (s + 1) & mask) {
            const Slot& slot = slots_[s];
            if (slot.place == 0) {
                free_ = s;
                return kNone;
            }
            if (slot.tag == tag && sameWords(slot.words) &&
                (words || clients[slot.place - 1].name == name)) {
                return slot.place - 1;
            }
        }
    }
    // Puts the place of the name that find did not find into the slot find stopped at.
    void add(std::size_t place, std::string_view name) {
        slots_[free_] =
            Slot{words_, tagOf(hash_, name.size()), static_cast<std::uint32_t>(place + 1)};
        hashes_.push_back(hash_);
        if (hashes_.size() * 2 > slots_.size()) {
            grow();
        }
    }

  private:
    static constexpr std::size_t kWord = sizeof(std::uint64_t);
    using Words = std::array<std::uint64_t, 4>;
    struct Slot {
        Words words{};            // of a name of four words (none of another)
        std::uint32_t tag = 0;    // of the hash and the length
        std::uint32_t place = 0;  // 0: free; else the place + 1
    };

    static bool fourWords(std::size_t n) { return n >= kWord && n <= 4 * kWord; }
    // The hash's upper bits and the name's length (whole for a name of four words, whose
    // words alone do not tell its length).
    static std::uint32_t tagOf(std::uint64_t hash, std::size_t length) {
        return static_cast<std::uint32_t>(hash >> 40 << 8 | (length & 0xFF));
    }
    // Four words at these places cover a text of 8 to 32 bytes whole, and never reach past
    // it (the bytes after a name are not the name's: the same name goes on differently in
    // two lines).
    static Words wordsOf(std::string_view v) {
        Words w;
        const std::size_t n = v.size();
        std::memcpy(&w[0], v.data(), kWord);
        std::memcpy(&w[1], v.data() + std::min(n / 4, n - kWord), kWord);
        std::memcpy(&w[2], v.data() + std::min(n / 2, n - kWord), kWord);
        std::memcpy(&w[3], v.data() + n - kWord, kWord);
        return w;
    }
    // A name of four words from them, each multiplied on its own.
    static std::uint64_t hashOf(std::size_t length, const Words& w) {
        std::uint64_t h = (w[0] * 0x9E3779B97F4A7C15ULL) ^ (w[1] * 0xC2B2AE3D27D4EB4FULL) ^
                          (w[2] * 0x165667B19E3779F9ULL) ^ (w[3] * 0xD6E8FEB86659FD93ULL) ^ length;
        h ^= h >> 29;
        h *= 0x9E3779B97F4A7C15ULL;
        return h ^ (h >> 32);  // the slot is taken from the low bits: the high ones mixed in
    }
    bool sameWords(const Words& k) const {
        return ((k[0] ^ words_[0]) | (k[1] ^ words_[1]) | (k[2] ^ words_[2]) |
                (k[3] ^ words_[3])) == 0;
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.place != 0) {
                std::size_t s = hashes_[slot.place - 1] & mask;
                while (slots_[s].place != 0) {
                    s = (s + 1) & mask;
                }
                slots_[s] = slot;
            }
        }
    }
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::vector<std::uint64_t> hashes_;  // of each place, for grow
    Words words_{};
    std::uint64_t hash_ = 0;
    std::size_t free_ = 0;
};

}  // namespace ledger
