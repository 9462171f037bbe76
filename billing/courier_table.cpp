#include "billing/courier_table.h"

#include "core/job_data_file.h"
#include "dos/basic.h"
#include "dos/filesystem.h"
#include "dos/textfile.h"

namespace billing {

bool CourierTable::add(std::string_view name, double charge) {
    key_ = dos::basic::upper(name);
    std::size_t i = 0;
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
    // The sum is a single; the charge is added to it as read and rounded back.
    CourierSum& c = couriers_[i];
    c.sum = static_cast<float>(static_cast<double>(c.sum) + charge);
    return true;
}

std::string courierListLine(const CourierSum& c) {
    return c.name + std::string(11, ' ') + dos::basic::formatUsingSingle("$#####0.00", c.sum);
}

CourierTally buildCourierTally(core::JobDataFile& file, int count,
                               const std::function<void(std::string_view, int)>& rateMissing) {
    struct Job {
        core::FixedText<15> courier;
        double charge;
    };
    std::vector<Job> jobs;
    jobs.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    dos::TextWriter report;
    core::JobRecord rec;
    for (int n = 1; n <= count; ++n) {
        // A record the file does not hold whole reads as what there is, blanks for the rest.
        file.read(n, rec);
        report.textItem(rec.Courier.view())
            .textItem(rec.CourierCharge.view())
            .integerItem(n)
            .endItems();
        jobs.push_back({rec.Courier, dos::basic::val(rec.CourierCharge.view())});
    }
    report.replace(dos::files(), kCourierWorkFile);

    CourierTally tally;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        if (job.charge == 0) {
            rateMissing(job.courier.view(), static_cast<int>(i + 1));
        }
        if (!tally.table.add(job.courier.view(), job.charge)) {
            tally.tooMany = true;
            break;
        }
    }
    return tally;
}

}  // namespace billing
