// The job search's steps through a job file: each step goes on from the job after the last one
// looked at, over block boundaries (a step's first block as long as the step before it looked,
// a hit at its very end), through a partial last record and jobs past the end of the file as a
// job read finds them, and after a failed read tries the failed job again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/job_data_file.h"
#include "dos/faults.h"
#include "jobs/job_finder.h"
#include "tests/support/harness.h"

namespace {

constexpr int kDestName = 1, kRefJob = 10, kMemo = 11, kClientName = 18, kClientNumber = 19;

// 1500 jobs (many blocks): every job's memo is "Leave at desk", jobs 10, 700 and 1499 say
// "Fragile"; the client number is the job number; the destination name "Dest n"; every
// hundredth job's reference "Every 100th".
class JobFinderTest : public ::testing::Test {
  protected:
    static constexpr int kJobs = 1500;

    JobFinderTest() {
        file.open("05-01-95.KRV");
        std::string bytes;
        for (int n = 1; n <= kJobs; ++n) {
            core::JobRecord rec;
            rec.DestName = "Dest " + std::to_string(n);
            rec.Memo = n == 10 || n == 700 || n == 1499 ? "Fragile" : "Leave at desk";
            rec.ClientName = "North Trading";
            rec.RefJob = n % 100 == 0 ? "Every 100th" : "";
            rec.ClientNumber = static_cast<std::int16_t>(n);
            const auto b = rec.toBytes();
            bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
        }
        m.dir().write("05-01-95.KRV", bytes);
    }
    ~JobFinderTest() override { dos::clearFaults(); }

    // Steps from the start to the end, as the search form steps; the hits in order.
    std::vector<int> steps(int field, const std::string& needle, int last = kJobs) {
        std::vector<int> hits;
        std::int16_t pos = 0;
        core::JobRecord rec;
        jobs::JobSteps search;
        while (search.next(file, pos, last, field, needle, rec)) {
            hits.push_back(pos);
            if (hits.size() > 20) {
                break;
            }
        }
        EXPECT_EQ(pos, last);
        return hits;
    }

    korvtest::Machine m;
    core::JobDataFile file;
};

TEST_F(JobFinderTest, EachStepFindsTheNextJobWhoseFieldHoldsTheText) {
    struct Case {
        int field;
        const char* needle;  // upper-cased, as the search hands it over
        std::vector<int> hits;
    };
    const Case cases[] = {
        {kMemo, "FRAGILE", {10, 700, 1499}},
        {kMemo, "FRAG", {10, 700, 1499}},
        {kDestName, "DEST 149", {149, 1490, 1491, 1492, 1493, 1494, 1495, 1496, 1497, 1498, 1499}},
        {kClientName, "FRAGILE", {}},  // another field
        {kClientNumber, " 70", {70, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709}},
        {kMemo, "ZULU", {}},
        {kRefJob,
         "EVERY",
         {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500}},
        {0, "1", {}},   // the job number holds no text
        {-1, "1", {}},  // nothing chosen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(steps(c.field, c.needle), c.hits) << c.field << " " << c.needle;
    }
}

TEST_F(JobFinderTest, TheFoundJobIsReadWhole) {
    std::int16_t pos = 600;
    core::JobRecord rec;
    ASSERT_TRUE(jobs::findNextJob(file, pos, kJobs, kMemo, "FRAGILE", rec));
    EXPECT_EQ(pos, 700);
    core::JobRecord want;
    file.read(700, want);
    EXPECT_EQ(rec, want);
}

TEST_F(JobFinderTest, APartialLastJobAndJobsPastTheEndReadAsAJobReadFindsThem) {
    // Job 1501 stops inside its memo: the memo's rest reads as blanks, its client number 0.
    core::JobRecord cut;
    cut.Memo = "Fragile box";
    const auto b = cut.toBytes();
    std::string bytes = m.dir().read("05-01-95.KRV");
    bytes.append(reinterpret_cast<const char*>(b.data()), 288 + 9);
    m.dir().write("05-01-95.KRV", bytes);
    ASSERT_EQ(file.count(), kJobs + 1);  // 297 bytes of 416 count as a job
    EXPECT_EQ(steps(kMemo, "FRAGILE B", kJobs + 1), (std::vector<int>{1501}));
    EXPECT_EQ(steps(kMemo, "FRAGILE BOX", kJobs + 1), (std::vector<int>{}));
    EXPECT_EQ(steps(kClientNumber, " 0", kJobs + 3), (std::vector<int>{1501, 1502, 1503}));
}

TEST_F(JobFinderTest, AFailedReadLeavesTheStepAtTheLastJobLookedAt) {
    std::int16_t pos = 10;
    core::JobRecord rec;
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);
    EXPECT_THROW(jobs::findNextJob(file, pos, kJobs, kMemo, "FRAGILE", rec), dos::DosError);
    EXPECT_EQ(pos, 10);
    ASSERT_TRUE(jobs::findNextJob(file, pos, kJobs, kMemo, "FRAGILE", rec));
    EXPECT_EQ(pos, 700);
}

}  // namespace
