/*
 * Reads the job file in large blocks and makes two things from each job: a line of the courier
 * work file and an addition to that courier's sum. buildCourierTally cuts the two fields out of
 * the raw record, ChargeValues turns the charge into a number and CourierTable::add finds the
 * courier. The work file is written after all the reading, and the jobs without a charge are
 * reported last. The courier and charge views point into the block buffer, so whatever must
 * outlive a block is copied.
 */
#include "billing/courier_table.h"

#include <cstring>
#include <span>

#include "core/job_data_file.h"
#include "core/record_layout.h"
#include "dos/basic.h"
#include "dos/filesystem.h"
#include "dos/recordfile.h"

namespace billing {

namespace {

constexpr std::size_t kCourierWidth = 15;
constexpr std::size_t kChargeWidth = 8;
constexpr std::size_t kCourierOffset = core::layout::fieldOffset<core::JobRecord>(14);
constexpr std::size_t kChargeOffset = core::layout::fieldOffset<core::JobRecord>(17);
// Jobs read at a time: the day file is read in large blocks, not a record per read.
constexpr std::size_t kJobsPerBlock = 2520;
// The fields are taken from raw bytes, so a change to the record's layout has to stop the build
// here.
static_assert(kCourierOffset == 328 && kChargeOffset == 388);

}  // namespace

// A string and a view of the same text hash alike, so a name can be looked up without building a
// string.
std::size_t CourierTable::Hash::operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
}

// Upper and lower case count as one courier: "Smith" and then "SMITH" share an entry, shown as
// "Smith". The exact spelling is looked up first, so a repeated name skips the conversion to
// capitals. False means that a new courier found the table full; couriers already in it can still
// be added to.
bool CourierTable::add(std::string_view name, double charge) {
    std::size_t i = 0;
    if (const auto seen = spellings_.find(name); seen != spellings_.end()) {
        i = seen->second;
    } else {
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
        spellings_.emplace(std::string(name), i);
    }
    // The sum is a single; the charge is added to it as read and rounded back.
    CourierSum& c = couriers_[i];
    // Rounding after each addition makes the result depend on the order of the jobs: 131072 plus
    // 0.01 is kept as 131072.015625.
    c.sum = static_cast<float>(static_cast<double>(c.sum) + charge);
    return true;
}

std::string courierListLine(const CourierSum& c) {
    // A name of 15 characters and the eleven spaces put the amount at column 27. The padding of
    // the name must therefore stay.
    return c.name + std::string(11, ' ') + dos::basic::formatUsingSingle("$#####0.00", c.sum);
}

namespace {

// The courier charges as read by the text-to-number rule; a day holds few different ones.
class ChargeValues {
  public:
    double operator()(std::string_view charge) {
        std::uint64_t key = 0;
        // The eight raw bytes serve as the key, so the text must be at least that long. The same
        // amount padded differently just gets a second entry with an equal value.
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

// A line of Courier.RPT: the courier and the charge in quotes with their padding, the job.
void appendEntry(std::string& out, std::string_view courier, std::string_view charge, int job) {
    // The longest line is 41 bytes: 31 fixed ones and up to ten digits of the job number.
    char line[64];
    std::size_t n = 0;
    line[n++] = '"';
    std::memcpy(line + n, courier.data(), courier.size());
    n += courier.size();
    std::memcpy(line + n, "\",\"", 3);
    n += 3;
    std::memcpy(line + n, charge.data(), charge.size());
    n += charge.size();
    std::memcpy(line + n, "\",", 2);
    n += 2;
    char digits[12];
    int d = 0;
    // Digits come out last first, so 407 is stored as 7, 0, 4 and then copied backwards. The test
    // on d lets a zero still give one digit.
    for (int v = job; v > 0 || d == 0; v /= 10) {
        digits[d++] = static_cast<char>('0' + v % 10);
    }
    while (d > 0) {
        line[n++] = digits[--d];
    }
    line[n++] = '\r';
    line[n++] = '\n';
    out.append(line, n);
}

}  // namespace

CourierTally buildCourierTally(core::JobDataFile& file, int count,
                               const std::function<void(std::string_view, int)>& rateMissing) {
    static_assert(kChargeWidth == sizeof(std::uint64_t));
    struct Unrated {
        std::string courier;
        int job;
    };
    CourierTally tally;
    std::vector<Unrated> unrated;
    std::string report;
    // With 31 fixed bytes a line, 40 is enough for job numbers of up to nine digits.
    report.reserve(static_cast<std::size_t>(count > 0 ? count : 0) * 40);
    ChargeValues charges;

    if (count > 0) {
        constexpr std::size_t kRec = core::JobRecord::kSize;
        dos::RecordFile in(dos::files(), file.path(), kRec * kJobsPerBlock);
        const std::uint64_t length = in.length();
        std::vector<std::uint8_t> block(kRec * kJobsPerBlock);
        for (int first = 1; first <= count; first += static_cast<int>(kJobsPerBlock)) {
            // Blocks are numbered from 1: job 1 starts block 1 and job 2521 starts block 2.
            const std::int64_t blockNo = (first - 1) / static_cast<int>(kJobsPerBlock) + 1;
            in.read(blockNo, std::span<std::uint8_t>(block));
            const std::uint64_t blockStart = static_cast<std::uint64_t>(first - 1) * kRec;
            for (int n = first; n <= count && n < first + static_cast<int>(kJobsPerBlock); ++n) {
                const std::size_t at = static_cast<std::size_t>(n - first) * kRec;
                // What the file does not hold reads as blank text.
                const std::uint64_t have =
                    length > blockStart + at ? length - (blockStart + at) : 0;
                // A record cut short by the end of the file is blanked from there on, and one
                // wholly beyond it is blanked completely. Its charge then reads as zero and the
                // job counts as unrated.
                for (std::size_t i = have < kRec ? static_cast<std::size_t>(have) : kRec; i < kRec;
                     ++i) {
                    block[at + i] = ' ';
                }
                const std::string_view courier(
                    reinterpret_cast<const char*>(block.data() + at + kCourierOffset),
                    kCourierWidth);
                const std::string_view charge(
                    reinterpret_cast<const char*>(block.data() + at + kChargeOffset), kChargeWidth);
                appendEntry(report, courier, charge, n);
                if (tally.tooMany) {
                    continue;  // the file is written whole; the tally stopped at the 500th
                }
                const double value = charges(charge);
                // The job is noted before the table is tried, so an unrated job that overflows the
                // table is still reported. Its courier is listed even if the sum stays zero.
                if (value == 0) {
                    unrated.push_back({std::string(courier), n});
                }
                if (!tally.table.add(courier, value)) {
                    tally.tooMany = true;
                }
            }
        }
    }
    // A read error leaves the function before this point, so the previous work file is kept. With
    // no jobs, the file is written empty.
    dos::files().replaceAll(kCourierWorkFile, report);

    for (const Unrated& u : unrated) {
        rateMissing(u.courier, u.job);
    }
    return tally;
}

}  // namespace billing
