// The job search over a full day's job file (32000 jobs), beside the floor of the same search
// measured in the same run: the file's bytes read in large blocks into a page-aligned buffer
// and the searched field (the memo) of each job searched for the same string. After the runs each
// search's time is printed beside its floor as a ratio (aim: 1.5 or less).
//
//   SearchNone:  one Next >> step for a memo no job holds: every job is looked at.
//   SearchSteps: Next >> from the first job to "No more matches" for a memo 500 jobs hold,
//                spread over the file: 501 steps, each from the job after the last hit.
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/job_data_file.h"
#include "core/job_record.h"
#include "core/record_layout.h"
#include "jobs/job_finder.h"

namespace {

constexpr int kJobs = core::kJobLimit;
constexpr int kMemoIndex = 11;  // "Memo" in the search's field list
constexpr const char* kFileName = "05-01-95.KRV";

void writeJobs(const std::filesystem::path& file) {
    static const char* const kStreets[] = {"MAIN ST", "HIGH ST", "MARKET ST", "PLEASANT ST",
                                           "WATER ST"};
    std::ofstream out(file, std::ios::binary);
    for (int n = 1; n <= kJobs; ++n) {
        core::JobRecord rec;
        rec.ClientName = "NORTH TRADING " + std::to_string(n % 700);
        rec.ClientAddress = std::to_string(n % 300) + " " + kStreets[n % 5];
        rec.ClientCity = "PORTSIDE NH 03801";
        rec.DestName = "SOUTH WAREHOUSE " + std::to_string(n % 90);
        rec.DestAddress = std::to_string(n % 500) + " " + kStreets[(n / 5) % 5];
        rec.DestCity = "DOVER NH 03820";
        rec.Caller = "MR SMITH";
        rec.Pieces = std::to_string(1 + n % 9);
        rec.Weight = std::to_string(5 + n % 40) + " LB";
        rec.Via = "AIR 10" + std::to_string(n % 10);
        rec.ETA = "10:30";
        rec.BillNo = "AB-" + std::to_string(100000 + n);
        rec.RefJob = "PO " + std::to_string(n);
        rec.Memo = n % 64 == 0 && n / 64 <= 500 ? "FRAGILE, KEEP UPRIGHT" : "LEAVE AT FRONT DESK";
        rec.Courier = "JONES";
        rec.POD = "SIGNED R LEE";
        rec.AirlineCharge = "12.50";
        rec.CourierCharge = "20.00";
        rec.AgentCharge = "0.00";
        rec.TotalCharge = "32.50";
        rec.ClientNumber = static_cast<std::int16_t>(1 + n % 700);
        rec.BillingFrequency = static_cast<std::int16_t>(1 + n % 3);
        const core::JobRecord::Bytes b = rec.toBytes();
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
}

const bench::DataDir& dataDir() {
    static const bench::DataDir dir;
    static const bool written = (writeJobs(dir.path() / kFileName), true);
    (void)written;
    return dir;
}

// Next >> from the first job until no more matches; the number of hits.
int stepThrough(const char* needle) {
    core::JobDataFile file;
    file.open(kFileName);
    const int last = file.count();
    std::int16_t pos = 0;
    core::JobRecord found;
    jobs::JobSteps steps;  // as the search form steps
    int hits = 0;
    while (steps.next(file, pos, last, kMemoIndex, needle, found)) {
        ++hits;
        benchmark::DoNotOptimize(found);
    }
    return hits;
}

void Search(benchmark::State& state, const char* needle, int expected) {
    dataDir();
    int hits = 0;
    for (auto _ : state) {
        hits = stepThrough(needle);
    }
    if (hits != expected) {
        state.SkipWithError("unexpected number of hits");
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void Physical(benchmark::State& state, const char* needle, std::size_t expected) {
    const std::filesystem::path file = dataDir().path() / kFileName;
    const core::layout::FieldSpan memo = core::layout::fieldOf(&core::JobRecord::Memo);
    std::size_t found = 0;
    for (auto _ : state) {
        found =
            bench::fieldSearch(file, core::JobRecord::kSize, {{memo.offset, memo.width}}, needle);
        benchmark::DoNotOptimize(found);
    }
    if (found != expected) {
        state.SkipWithError("unexpected number of occurrences");
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void PhysicalNone(benchmark::State& state) {
    Physical(state, "QUIXOTE", 0);
}
void SearchNone(benchmark::State& state) {
    Search(state, "QUIXOTE", 0);
}
void PhysicalSteps(benchmark::State& state) {
    Physical(state, "FRAGILE", 500);
}
void SearchSteps(benchmark::State& state) {
    Search(state, "FRAGILE", 500);
}

BENCHMARK(PhysicalNone)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchNone)->Unit(benchmark::kMillisecond);
BENCHMARK(PhysicalSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchSteps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter(
        "Job search / a large-block read of the job file and a search of each memo",
        {{"SearchNone", "PhysicalNone"}, {"SearchSteps", "PhysicalSteps"}}, "1.5 or less");
    return bench::runWithRatios(argc, argv, reporter);
}
