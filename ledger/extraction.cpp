#include "ledger/extraction.h"

#include <array>
#include <cstring>

#include "core/job_data_file.h"
#include "core/record_layout.h"
#include "core/record_scan.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "ledger/work_files.h"

namespace ledger {

namespace {

constexpr std::size_t kFrequencyOffset = core::layout::fieldOffset<core::JobRecord>(21);
constexpr std::size_t kTotalOffset = core::layout::fieldOffset<core::JobRecord>(19);
constexpr std::size_t kNameOffset = core::layout::fieldOffset<core::JobRecord>(0);

using JobBytes = core::RecordScan<core::JobRecord>::Bytes;

std::string_view textAt(JobBytes job, std::size_t offset, std::size_t width) {
    return std::string_view(reinterpret_cast<const char*>(job.data()) + offset, width);
}

// The unrated check of the total charge texts met so far: an office bills the same few
// amounts over and over. A slot per hash of the eight bytes, the last text met there kept.
class RatingCache {
  public:
    bool unrated(std::string_view total8) {
        std::uint64_t key = 0;
        std::memcpy(&key, total8.data(), sizeof key);
        Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
        if (!slot.used || slot.key != key) {
            slot = {key, isUnrated(total8), true};
        }
        return slot.unrated;
    }

  private:
    static constexpr int kBits = 8;
    struct Slot {
        std::uint64_t key = 0;
        bool unrated = false;
        bool used = false;
    };
    std::array<Slot, std::size_t{1} << kBits> slots_{};
};

}  // namespace

bool takesJob(BillingType type, std::int16_t billingFrequency) {
    switch (type) {
        case BillingType::Monthly:
            return billingFrequency == 1;
        case BillingType::Immediate:
            return billingFrequency == 2;
        case BillingType::BiMonthly:
            return billingFrequency == 3;
        case BillingType::All:
            return true;
    }
    return false;
}

bool isUnrated(std::string_view totalCharge) {
    try {
        return dos::basic::roundHalfEven(dos::basic::val(totalCharge)) < 1;
    } catch (const dos::DosError&) {
        return false;  // a number too large for any type is no missing rate
    }
}

std::string unratedListLine(std::string_view clientName, std::string_view jobDate,
                            long long jobNumber) {
    return dos::basic::fixedField(clientName, 30) + dos::basic::fixedField(jobDate, 8) +
           std::string(7, ' ') + dos::basic::str(jobNumber);
}

Extraction extractJobs(const std::vector<std::string>& selection, BillingType type,
                       const FileStarted& fileStarted) {
    Extraction result;
    RatingCache rating;
    WorkFileWriter out(kBillingTmp);
    for (std::size_t index = 0; index < selection.size(); ++index) {
        const std::string& name = selection[index];
        if (fileStarted) {
            fileStarted(index);
        }
        if (!dos::files().exists(name)) {
            continue;  // deleted since it was picked: nothing to bill, nothing to create
        }
        core::JobDataFile file;
        file.open(name);
        const std::string jobDate = dos::basic::fixedField(name, 8);
        core::RecordScan<core::JobRecord> scan(file, 1, file.count());
        while (scan.next()) {
            const JobBytes job = scan.bytes();
            const auto frequency = static_cast<std::int16_t>(static_cast<std::uint16_t>(
                job[kFrequencyOffset] | (job[kFrequencyOffset + 1] << 8)));
            if (!takesJob(type, frequency)) {
                continue;
            }
            out.commit(writeBillingEntry(out.room(kBillingEntryRoom), job, jobDate, scan.number()));
            ++result.jobs;
            if (rating.unrated(textAt(job, kTotalOffset, 8))) {
                result.unrated.push_back(
                    unratedListLine(textAt(job, kNameOffset, 30), jobDate, scan.number()));
            }
        }
    }
    out.close();
    return result;
}

}  // namespace ledger
