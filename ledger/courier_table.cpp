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

static_assert(core::layout::fieldOf(&core::JobRecord::Courier).width == kCourierWidth);
static_assert(core::layout::fieldOf(&core::JobRecord::CourierCharge).width == kCourierChargeWidth);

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
            return Spellings::kNone;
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
    ChargeValues charges;

    // A day without jobs is not read at all (the main form may have no file open then).
    if (count > 0) {
        constexpr std::size_t kBlock = dos::RecordReader::kWholeFileBlockBytes;
        core::RecordScan<core::JobRecord> scan(file, 1, count, kBlock, kBlock);
        CountingNumber job(1);  // the scan's number, as text
        for (; scan.next(); job.next()) {
            const int n = scan.number();
            const std::string_view courier = scan.text<&core::JobRecord::Courier>();
            const std::string_view charge = scan.text<&core::JobRecord::CourierCharge>();
            written +=
                writeCourierEntry(report.get() + written, courier.data(), charge.data(), job);
            if (tally.tooMany) {
                continue;  // the file is written whole; the tally stopped at the 500th courier
            }
            const double value = charges(charge);
            if (value == 0) {
                unrated.push_back({std::string(courier), n});
            }
            if (!tally.table.add(courier, value)) {
                tally.tooMany = true;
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
