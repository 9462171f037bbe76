#include "ledger/courier_table.h"

#include <array>
#include <cstring>
#include <memory>

#include "core/job_data_file.h"
#include "core/record_layout.h"
#include "core/record_scan.h"
#include "dos/basic.h"
#include "dos/filesystem.h"
#include "ledger/courier_file.h"
#include "ledger/money.h"

namespace ledger {

namespace {

constexpr core::layout::FieldSpan kCourierField = core::layout::fieldOf(&core::JobRecord::Courier);
constexpr core::layout::FieldSpan kChargeField =
    core::layout::fieldOf(&core::JobRecord::CourierCharge);
static_assert(kCourierField.width == kCourierWidth);
static_assert(kChargeField.width == kCourierChargeWidth);

}  // namespace

void CourierTable::Spellings::add(std::string_view name, std::size_t entry) {
    slots_[free_] =
        Slot{head_, tail_, courier_detail::tagOf(hash_, name.size()),
             static_cast<std::uint32_t>(entry + 1), static_cast<std::uint32_t>(names_.size())};
    names_.emplace_back(name);
    hashes_.push_back(hash_);
    if (names_.size() * 2 > slots_.size()) {
        grow();
    }
}

void CourierTable::Spellings::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    --shift_;
    for (const Slot& slot : old) {
        if (slot.entry != 0) {
            std::size_t s = slotOf(hashes_[slot.name]);
            while (slots_[s].entry != 0) {
                s = (s + 1) & mask_;
            }
            slots_[s] = slot;
        }
    }
}

std::size_t CourierTable::addSpelling(std::string_view name) {
    std::size_t i = 0;
    key_ = dos::basic::upper(name);
    if (const auto it = index_.find(key_); it != index_.end()) {
        i = it->second;
    } else {
        if (couriers_.size() == kCapacity) {
            return kFull;
        }
        i = couriers_.size();
        couriers_.push_back({std::string(name), 0});
        index_.emplace(key_, i);
    }
    spellings_.add(name, i);
    return i;
}

std::string courierListLine(const CourierSum& c) {
    return c.name + std::string(11, ' ') + dos::basic::formatUsingSingle("$#####0.00", c.sum);
}

namespace {

// The courier charges as read by the text-to-number rule; a day holds few different ones:
// each charge's value kept in a small cache keyed on its eight bytes (a charge that meets
// another's place is read again).
static_assert(kCourierChargeWidth == sizeof(std::uint64_t));
class ChargeValues {
  public:
    double operator()(std::string_view charge) {
        std::uint64_t key = 0;
        std::memcpy(&key, charge.data(), sizeof key);
        Entry& e = entries_[(key * 0x9E3779B97F4A7C15ULL) >> (64 - kBits)];
        if (!e.known || e.key != key) {
            e = Entry{key, dos::basic::val(charge), true};
        }
        return e.value;
    }

  private:
    static constexpr int kBits = 8;
    struct Entry {
        std::uint64_t key = 0;
        double value = 0;
        bool known = false;
    };
    std::array<Entry, 1 << kBits> entries_{};
};

// The pairs of a courier and a courier charge that a day's jobs hold, and what each pair
// comes to: the start of its jobs' lines, the courier's entry in the table and the charge as
// read by the text-to-number rule. A day repeats few pairs, so each is kept, keyed on its 23
// bytes (the courier's two words and the charge's one), by open addressing over twice as
// many places as it keeps; a day of more pairs than that works the others out each time, from
// the spellings' table and the charges' cache.
static_assert(kCourierWidth > sizeof(std::uint64_t) && kCourierWidth <= 2 * sizeof(std::uint64_t));
class JobPairs {
  public:
    struct Key {
        std::uint64_t head = 0, tail = 0, charge = 0;
    };
    static Key keyOf(const char* courier, const char* charge) {
        Key k;
        std::memcpy(&k.head, courier, sizeof k.head);
        std::memcpy(&k.tail, courier + kCourierWidth - sizeof k.tail, sizeof k.tail);
        std::memcpy(&k.charge, charge, sizeof k.charge);
        return k;
    }
    // The line start is copied whole, with the bytes after it: a line's room holds them.
    static constexpr std::size_t kStartRoom = 32;
    static_assert(kCourierEntryStart <= kStartRoom && kStartRoom <= kCourierEntryLongest);
    struct Pair {
        Key key;
        double value = 0;
        std::uint32_t entry = 0;  // 0: a free place; else the entry + 1
        std::array<char, kStartRoom> start{};
    };
    // The key's pair, or the free place where it would go (entry 0).
    Pair& find(const Key& k) {
        const std::uint64_t h = (k.head * 0x9E3779B97F4A7C15ULL) ^
                                (k.tail * 0xC2B2AE3D27D4EB4FULL) ^
                                (k.charge * 0x165667B19E3779F9ULL);
        for (std::size_t at = h >> (64 - kBits);; at = (at + 1) & (kPlaces - 1)) {
            Pair& p = pairs_[at];
            if (p.entry == 0 ||
                ((p.key.head ^ k.head) | (p.key.tail ^ k.tail) | (p.key.charge ^ k.charge)) == 0) {
                return p;
            }
        }
    }
    // Keeps the pair of the two fields at the free place find gave, while there is room.
    void keep(Pair& place, const Key& k, const char* courier, const char* charge, double value,
              std::size_t entry) {
        if (kept_ < kPlaces / 2) {
            place.key = k;
            place.value = value;
            place.entry = static_cast<std::uint32_t>(entry + 1);
            writeCourierEntryStart(place.start.data(), courier, charge);
            ++kept_;
        }
    }

  private:
    static constexpr int kBits = 11;
    static constexpr std::size_t kPlaces = std::size_t{1} << kBits;
    std::vector<Pair> pairs_ = std::vector<Pair>(kPlaces);
    std::size_t kept_ = 0;
};

}  // namespace

CourierTally buildCourierTally(core::JobDataFile& file, int count,
                               const std::function<void(std::string_view, int)>& rateMissing) {
    struct Unrated {
        std::string courier;
        int job;
    };
    CourierTally tally;
    std::vector<Unrated> unrated;
    // The lines are written in place, one after the other: room for the longest of each.
    const std::size_t jobs = static_cast<std::size_t>(count > 0 ? count : 0);
    const std::unique_ptr<char[]> report =
        std::make_unique_for_overwrite<char[]>(jobs * kCourierEntryLongest);
    std::size_t written = 0;
    JobPairs pairs;
    ChargeValues charges;

    // A day without jobs is not read at all (the main form may have no file open then).
    if (count > 0) {
        constexpr std::size_t kBlock = dos::RecordReader::kWholeFileBlockBytes;
        core::RecordScan<core::JobRecord> scan(file, 1, count, kBlock, kBlock);
        CountingNumber job(1);  // the scan's number, as text
        for (;;) {
            // The whole records of each block in place; a partial last record (or one past the
            // end) as the scan fills it out, on its own.
            std::span<const std::uint8_t> records = scan.nextWhole();
            if (records.empty()) {
                if (!scan.next()) {
                    break;
                }
                records = scan.bytes();
            }
            for (std::size_t at = 0; at < records.size();
                 at += core::JobRecord::kSize, job.next()) {
                const char* const bytes = reinterpret_cast<const char*>(records.data() + at);
                const char* const courier = bytes + kCourierField.offset;
                const char* const charge = bytes + kChargeField.offset;
                char* const line = report.get() + written;
                const JobPairs::Key key = JobPairs::keyOf(courier, charge);
                JobPairs::Pair& pair = pairs.find(key);
                if (pair.entry != 0) {
                    std::memcpy(line, pair.start.data(), JobPairs::kStartRoom);
                } else {
                    writeCourierEntryStart(line, courier, charge);
                }
                written +=
                    kCourierEntryStart + writeCourierEntryEnd(line + kCourierEntryStart, job);
                if (tally.tooMany) {
                    continue;  // the file is written whole; the tally stopped at the 500th courier
                }
                double value = pair.value;
                std::size_t entry = pair.entry - std::size_t{1};
                if (pair.entry == 0) {
                    value = charges(std::string_view(charge, kCourierChargeWidth));
                    entry = tally.table.entryOf(std::string_view(courier, kCourierWidth));
                    if (entry != CourierTable::kFull) {
                        pairs.keep(pair, key, courier, charge, value, entry);
                    }
                }
                if (value == 0) {
                    unrated.push_back({std::string(courier, kCourierWidth), job.value()});
                }
                if (entry == CourierTable::kFull) {
                    tally.tooMany = true;
                    continue;
                }
                tally.table.addTo(entry, value);
            }
        }
    }
    // A work file the report rebuilds every time: put in place whole (never half written),
    // not waited for on the disk.
    dos::files().replaceAll(kCourierWorkFile, std::string_view(report.get(), written),
                            dos::FileSystem::Durability::WorkFile);

    for (const Unrated& u : unrated) {
        rateMissing(u.courier, u.job);
    }
    return tally;
}

}  // namespace ledger
