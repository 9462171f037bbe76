#include "ledger/courier_table.h"

#include <cstring>

#include "core/job_data_file.h"
#include "core/record_layout.h"
#include "core/record_scan.h"
#include "dos/basic.h"
#include "dos/filesystem.h"
#include "ledger/courier_file.h"
#include "ledger/money.h"

namespace ledger {

namespace {

constexpr std::size_t kChargeWidth = 8;
static_assert(core::layout::fieldOf(&core::JobRecord::CourierCharge).width == kChargeWidth);

}  // namespace

namespace {

// A name of a courier field (15 bytes) is hashed from two words of it; any other as text.
std::uint64_t hashOfName(std::string_view s) {
    if (s.size() < sizeof(std::uint64_t) || s.size() > 2 * sizeof(std::uint64_t)) {
        return std::hash<std::string_view>{}(s);
    }
    std::uint64_t head = 0, tail = 0;
    std::memcpy(&head, s.data(), sizeof head);
    std::memcpy(&tail, s.data() + s.size() - sizeof tail, sizeof tail);
    const std::uint64_t mixed =
        (head ^ (tail * 0x9E3779B97F4A7C15ULL) ^ s.size()) * 0xC2B2AE3D27D4EB4FULL;
    return mixed ^ (mixed >> 29);
}

}  // namespace

std::size_t CourierTable::Spellings::find(std::string_view name) {
    hash_ = hashOfName(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash_ & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.entry == 0) {
            free_ = s;
            return kNone;
        }
        if (slot.hash == hash_ && names_[slot.name] == name) {
            return slot.entry - 1;
        }
    }
}

void CourierTable::Spellings::add(std::string_view name, std::size_t entry) {
    names_.emplace_back(name);
    slots_[free_] = Slot{hash_, names_.size() - 1, entry + 1};
    if (names_.size() * 2 > slots_.size()) {
        grow();
    }
}

void CourierTable::Spellings::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry != 0) {
            std::size_t s = slot.hash & mask;
            while (slots_[s].entry != 0) {
                s = (s + 1) & mask;
            }
            slots_[s] = slot;
        }
    }
}

bool CourierTable::add(std::string_view name, double charge) {
    std::size_t i = spellings_.find(name);
    if (i == Spellings::kNone) {
        key_ = dos::basic::upper(name);
        if (const auto it = index_.find(key_); it != index_.end()) {
            i = it->second;
        } else {
            if (couriers_.size() == kCapacity) {
                return false;
            }
            i = couriers_.size();
            couriers_.push_back({std::string(name), 0});
            index_.emplace(key_, i);
        }
        spellings_.add(name, i);
    }
    // The sum is a single; the charge is added to it as read and rounded back.
    addSingle(couriers_[i].sum, charge);
    return true;
}

std::string courierListLine(const CourierSum& c) {
    return c.name + std::string(11, ' ') + dos::basic::formatUsingSingle("$#####0.00", c.sum);
}

namespace {

// The courier charges as read by the text-to-number rule; a day holds few different ones.
static_assert(kChargeWidth == sizeof(std::uint64_t));
class ChargeValues {
  public:
    double operator()(std::string_view charge) {
        std::uint64_t key = 0;
        std::memcpy(&key, charge.data(), sizeof key);
        if (const auto it = values_.find(key); it != values_.end()) {
            return it->second;
        }
        const double v = dos::basic::val(charge);
        values_.emplace(key, v);
        return v;
    }

  private:
    std::unordered_map<std::uint64_t, double> values_;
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
    std::string report;
    report.reserve(static_cast<std::size_t>(count > 0 ? count : 0) * 40);
    ChargeValues charges;

    // A day without jobs is not read at all (the main form may have no file open then).
    if (count > 0) {
        core::RecordScan<core::JobRecord> scan(file, 1, count);
        while (scan.next()) {
            const int n = scan.number();
            const std::string_view courier = scan.text<&core::JobRecord::Courier>();
            const std::string_view charge = scan.text<&core::JobRecord::CourierCharge>();
            writeCourierEntry(report, courier, charge, n);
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
    dos::files().replaceAll(kCourierWorkFile, report, dos::FileSystem::Durability::WorkFile);

    for (const Unrated& u : unrated) {
        rateMissing(u.courier, u.job);
    }
    return tally;
}

}  // namespace ledger
