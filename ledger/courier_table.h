// The sums of courier charges per courier of one day's job file, as the courier report adds
// them up: names compared as their full 15-character fields in upper case, the spelling seen
// first kept, room for 499 couriers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/job_data_file.h"
#include "ledger/courier_file.h"
#include "ledger/money.h"

namespace ledger {

struct CourierSum {
    std::string name;  // 15 characters with their padding, as first seen
    float sum = 0;     // single precision, as the report keeps it
};

class CourierTable {
  public:
    static constexpr std::size_t kCapacity = 499;

    // Adds a charge to the courier's sum, appending the courier when new; false (and no
    // change) when the courier is new and the table is full. A sum beyond the single's range
    // is an Overflow (dos::DosError).
    bool add(std::string_view name, double charge);
    const std::vector<CourierSum>& couriers() const { return couriers_; }

    // add in two steps, for a caller that keeps the entries of the names it met: the entry of
    // the courier (appended when new), or kFull (and no change) when it is new and the table
    // is full; then a charge added to that entry's sum.
    static constexpr std::size_t kFull = static_cast<std::size_t>(-1);
    std::size_t entryOf(std::string_view name);
    void addTo(std::size_t entry, double charge) {
        // The sum is a single; the charge is added to it as read and rounded back.
        addSingle(couriers_[entry].sum, charge);
    }

  private:
    // The entry of a spelling not met before (upper-cased, perhaps a new courier), kept for
    // the next time; kFull when it is a new courier and the table is full.
    [[gnu::noinline]] std::size_t addSpelling(std::string_view name);

    // Each spelling met to its entry, so that a name is upper-cased once: open addressing
    // over at least twice as many slots as spellings, keyed on the name's bytes. A slot keeps
    // a tag of the name's hash and length and, for a name of 8 to 16 bytes (a courier field
    // is 15), the two words that cover it, so that a name of a day file is found with one look
    // at one slot.
    class Spellings {
      public:
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        // The entry of the spelling, or kNone; what add needs is kept.
        std::size_t find(std::string_view name);
        // Adds the spelling that find did not find.
        void add(std::string_view name, std::size_t entry);

      private:
        struct Slot {
            std::uint64_t head = 0, tail = 0;  // the name's first and last eight bytes
            std::uint32_t tag = 0;             // of the hash and the length
            std::uint32_t entry = 0;           // 0: free; else the entry + 1
            std::uint32_t name = 0;            // in names_
        };
        void grow();
        // The slot a hash starts at: its top bits (one multiply mixes them all).
        std::size_t slotOf(std::uint64_t hash) const { return hash >> shift_; }
        static constexpr int kFirstSlotBits = 10;
        std::vector<Slot> slots_ = std::vector<Slot>(std::size_t{1} << kFirstSlotBits);
        std::size_t mask_ = slots_.size() - 1;
        int shift_ = 64 - kFirstSlotBits;
        std::vector<std::string> names_;
        std::vector<std::uint64_t> hashes_;  // of each spelling, for grow
        std::uint64_t hash_ = 0, head_ = 0, tail_ = 0;
        std::size_t free_ = 0;
    };
    std::vector<CourierSum> couriers_;
    std::unordered_map<std::string, std::size_t> index_;  // upper-case name to entry
    Spellings spellings_;
    std::string key_;
};

// Inline: the courier report adds one charge per job of a day.
namespace courier_detail {

inline constexpr std::size_t kWord = sizeof(std::uint64_t);

// A name of 8 to 16 bytes (a courier field is 15) is hashed from the two words that cover it;
// any other as text.
inline bool twoWords(std::size_t n) {
    return n >= kWord && n <= 2 * kWord;
}
// Its top bits, which choose the slot, depend on every byte of both words.
inline std::uint64_t hashOfWords(std::uint64_t head, std::uint64_t tail) {
    return (head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xC2B2AE3D27D4EB4FULL);
}
// The hash's lower bits and the name's length (whole for a name of two words, whose words
// alone do not tell its length).
inline std::uint32_t tagOf(std::uint64_t hash, std::size_t length) {
    return static_cast<std::uint32_t>(hash << 8 | (length & 0xFF));
}

}  // namespace courier_detail

inline std::size_t CourierTable::Spellings::find(std::string_view name) {
    const bool words = courier_detail::twoWords(name.size());
    head_ = tail_ = 0;
    if (words) {
        std::memcpy(&head_, name.data(), courier_detail::kWord);
        std::memcpy(&tail_, name.data() + name.size() - courier_detail::kWord,
                    courier_detail::kWord);
        hash_ = courier_detail::hashOfWords(head_, tail_);
    } else {
        hash_ = std::hash<std::string_view>{}(name);
    }
    const std::uint32_t tag = courier_detail::tagOf(hash_, name.size());
    for (std::size_t s = slotOf(hash_);; s = (s + 1) & mask_) {
        const Slot& slot = slots_[s];
        if (slot.entry == 0) {
            free_ = s;
            return kNone;
        }
        if (slot.tag == tag && ((slot.head ^ head_) | (slot.tail ^ tail_)) == 0 &&
            (words || names_[slot.name] == name)) {
            return slot.entry - 1;
        }
    }
}

inline std::size_t CourierTable::entryOf(std::string_view name) {
    const std::size_t i = spellings_.find(name);
    return i != Spellings::kNone ? i : addSpelling(name);
}

inline bool CourierTable::add(std::string_view name, double charge) {
    const std::size_t i = entryOf(name);
    if (i == kFull) {
        return false;
    }
    addTo(i, charge);
    return true;
}

// A line of the report's list: the name, eleven spaces and the sum in "$#####0.00".
std::string courierListLine(const CourierSum& c);

// What building the report found.
struct CourierTally {
    CourierTable table;
    bool tooMany = false;  // a 500th courier was met: the report stops there
};

// Writes Courier.RPT for jobs 1 to count of the file (the courier name, the charge as typed,
// the job number) and tallies the jobs in job order, up to the first courier the table has no
// room for. Once the file is written, rateMissing is called for each tallied job whose courier
// charge reads as 0 (the job that found the table full included), with the courier's
// 15-character name and the job number. The day file is read in large blocks through the
// open file. Failures of the files (and a sum that overflows) throw dos::DosError, before any
// call of rateMissing.
CourierTally buildCourierTally(core::JobDataFile& file, int count,
                               const std::function<void(std::string_view, int)>& rateMissing);

}  // namespace ledger
