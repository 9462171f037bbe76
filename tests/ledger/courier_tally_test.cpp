// The courier report's pass over a large day, read in blocks: Courier.RPT line by line, the
// sums in job order, the unrated jobs up to a full table, and a failed read that leaves no
// report.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/job_data_file.h"
#include "core/job_record.h"
#include "dos/basic.h"
#include "dos/error.h"
#include "dos/faults.h"
#include "ledger/courier_file.h"
#include "ledger/courier_table.h"
#include "tests/ledger/ledger_fixture.h"

namespace {

using ledgertest::padded;

struct TallyCase {
    const char* name;
    int jobs;         // in the day file
    int couriers;     // different ones, met in turn
    int newFrom;      // from this job on, each job a courier of its own
    int countBeyond;  // jobs counted past the end of the file
};

class CourierTallyTest : public testing::TestWithParam<TallyCase> {
  protected:
    ledgertest::Office office;
};

std::string courierOf(const TallyCase& c, int n) {
    if (n > c.jobs) {
        return "";  // past the end of the file: blank
    }
    const int k = n >= c.newFrom ? 1000 + n : n % c.couriers;
    return (n % 2 == 0 ? "Courier " : "COURIER ") + std::to_string(k);
}

std::string chargeOf(const TallyCase& c, int n) {
    if (n > c.jobs) {
        return "";
    }
    return n % 7 == 0 ? "0" : std::to_string(n % 13) + ".25";
}

TEST_P(CourierTallyTest, TheReportTheSumsAndTheUnratedAreThoseOfTheJobsInOrder) {
    const TallyCase& c = GetParam();
    std::vector<core::JobRecord> records;
    for (int n = 1; n <= c.jobs; ++n) {
        core::JobRecord rec;
        rec.ClientName = "ACME";
        rec.Courier = courierOf(c, n);
        rec.CourierCharge = chargeOf(c, n);
        records.push_back(rec);
    }
    office.dir().write("05-01-95.KRV", ledgertest::bytesOf(records));
    core::JobDataFile file;
    file.open("05-01-95.KRV");
    const int count = c.jobs + c.countBeyond;
    std::vector<std::pair<std::string, int>> unrated;
    const ledger::CourierTally tally =
        ledger::buildCourierTally(file, count, [&](std::string_view courier, int job) {
            unrated.emplace_back(std::string(courier), job);
        });

    // What the jobs make, one after the other.
    std::string report;
    std::vector<std::pair<std::string, int>> expectedUnrated;
    std::map<std::string, std::pair<std::string, float>> sums;  // upper case: first spelling
    bool tooMany = false;
    for (int n = 1; n <= count; ++n) {
        const std::string courier = padded(courierOf(c, n), 15);
        const std::string charge = padded(chargeOf(c, n), 8);
        report += "\"" + courier + "\",\"" + charge + "\"," + std::to_string(n) + "\r\n";
        if (tooMany) {
            continue;
        }
        const double value = dos::basic::val(charge);
        if (value == 0) {
            expectedUnrated.emplace_back(courier, n);
        }
        const std::string key = dos::basic::upper(courier);
        if (!sums.contains(key) && sums.size() == ledger::CourierTable::kCapacity) {
            tooMany = true;
            continue;
        }
        auto& [spelling, sum] = sums.try_emplace(key, courier, 0.0f).first->second;
        sum = static_cast<float>(static_cast<double>(sum) + value);
    }
    EXPECT_EQ(tally.tooMany, tooMany);
    EXPECT_TRUE(office.dir().read("Courier.RPT") == report);
    EXPECT_EQ(unrated, expectedUnrated);
    ASSERT_EQ(tally.table.couriers().size(), sums.size());
    for (const ledger::CourierSum& s : tally.table.couriers()) {
        const auto& [spelling, sum] = sums.at(dos::basic::upper(s.name));
        EXPECT_EQ(s.name, spelling);
        EXPECT_EQ(s.sum, sum) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Days, CourierTallyTest,
    testing::Values(TallyCase{"AFewCouriers", 9001, 40, 1 << 30, 0},
                    TallyCase{"PastTheEndOfTheFile", 6001, 40, 1 << 30, 17},
                    TallyCase{"TheTableFullInTheFirstHalf", 9000, 40, 1000, 0},
                    TallyCase{"TheTableFullInTheSecondHalf", 9000, 40, 4200, 0},
                    TallyCase{"ASmallDay", 300, 7, 1 << 30, 0},
                    // 400 couriers with 14 charges: every job a pair of its own.
                    TallyCase{"MorePairsThanTheTallyKeeps", 20000, 400, 1 << 30, 0}),
    [](const testing::TestParamInfo<TallyCase>& i) { return std::string(i.param.name); });

// Jobs that repeat a courier and a charge holding line ends and Ctrl+Z: every line of
// Courier.RPT as the item rule writes it, blanks in their place, the first time and after.
TEST(CourierTallyLines, RepeatedFieldsWithControlBytesAreWrittenAsBlanks) {
    ledgertest::Office office;
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"A\rB", "1\n2"}, {"PLAIN", "3.00"}, {"LAST\x1A", "4"}, {"X\nY\rZ", "\x1A"}};
    std::vector<core::JobRecord> records;
    for (int n = 0; n < 3000; ++n) {
        core::JobRecord rec;
        rec.Courier = fields[n % fields.size()].first;
        rec.CourierCharge = fields[n % fields.size()].second;
        records.push_back(rec);
    }
    office.dir().write("05-01-95.KRV", ledgertest::bytesOf(records));
    core::JobDataFile file;
    file.open("05-01-95.KRV");
    (void)ledger::buildCourierTally(file, 3000, [](std::string_view, int) {});
    std::string report;
    for (int n = 1; n <= 3000; ++n) {
        const auto& [courier, charge] = fields[(n - 1) % fields.size()];
        ledger::writeCourierEntry(report, padded(courier, 15), padded(charge, 8), n);
    }
    EXPECT_TRUE(office.dir().read("Courier.RPT") == report);
    EXPECT_EQ(report.substr(0, 30), "\"A B            \",\"1 2     \",1");
}

TEST(CourierTallyFailure, AFailedReadOfALargeDayLeavesNoReportAndNoQuestion) {
    ledgertest::Office office;
    std::vector<core::JobRecord> records(9000);
    for (core::JobRecord& r : records) {
        r.Courier = "SPEEDY";
        r.CourierCharge = "0";
    }
    office.dir().write("05-01-95.KRV", ledgertest::bytesOf(records));
    office.dir().write("Courier.RPT", "old");
    core::JobDataFile file;
    file.open("05-01-95.KRV");
    int asked = 0;
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
    EXPECT_THROW(ledger::buildCourierTally(file, 9000, [&](std::string_view, int) { ++asked; }),
                 dos::DosError);
    dos::clearFaults();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(office.dir().read("Courier.RPT"), "old");
}

}  // namespace
