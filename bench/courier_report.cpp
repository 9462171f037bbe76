// The courier report over a day file of 32,000 jobs (Courier.RPT written and put in place
// whole, the table of 40 couriers added up), beside its floor in the same run: one large-block
// sequential read of the same file into a page-aligned buffer and one plain write of as many
// bytes as Courier.RPT holds to a new file, the last one removed first (as the new Courier.RPT
// takes the place of the old one); the ratio is printed after the runs.
#include <string>

#include "bench/bench_support.h"
#include "core/job_data_file.h"
#include "core/job_record.h"
#include "ledger/courier_table.h"

namespace {

constexpr int kJobs = 32000;
constexpr int kCouriers = 40;
constexpr char kDayFile[] = "05-01-95.KRV";

// The data directory with the day file written.
struct BenchFiles {
    bench::DataDir dir;
    BenchFiles() { writeJobs(); }

    static void writeJobs() {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(kJobs) * core::JobRecord::kSize);
        for (int n = 1; n <= kJobs; ++n) {
            core::JobRecord rec;
            rec.ClientName = "CLIENT " + std::to_string(n % 300);
            rec.DestName = "DESTINATION " + std::to_string(n);
            rec.Courier = (n % 2 == 0 ? "Courier " : "COURIER ") + std::to_string(n % kCouriers);
            rec.CourierCharge = std::to_string(5 + n % 20) + ".50";
            rec.TotalCharge = "45.50";
            const core::JobRecord::Bytes b = rec.toBytes();
            bytes.append(b.begin(), b.end());
        }
        dos::files().replaceAll(kDayFile, bytes);
    }
};

BenchFiles& benchFiles() {
    static BenchFiles files;
    return files;
}

ledger::CourierTally courierReport() {
    core::JobDataFile file;
    file.open(kDayFile);
    return ledger::buildCourierTally(file, kJobs, [](std::string_view, int) {});
}

// The size of Courier.RPT comes from one report made before the floor is timed (whichever of
// the two benchmarks comes first).
std::uintmax_t reportBytes() {
    static const std::uintmax_t bytes = [] {
        benchFiles();
        courierReport();
        return bench::sizeOf(dos::files().resolve(std::string(ledger::kCourierWorkFile)));
    }();
    return bytes;
}

void Floor(benchmark::State& state) {
    const std::filesystem::path& dir = benchFiles().dir.path();
    const std::uintmax_t report = reportBytes();
    if (report == 0) {
        state.SkipWithError("the courier report wrote no Courier.RPT");
        return;
    }
    bench::floorLoop(state, dir, [&] {
        return bench::Floor{{dir / kDayFile}, {{report, false, true}}, 0};
    });
}

void CourierReport(benchmark::State& state) {
    benchFiles();
    std::size_t couriers = 0;
    for (auto _ : state) {
        const ledger::CourierTally tally = courierReport();
        couriers = tally.table.couriers().size();
        benchmark::DoNotOptimize(couriers);
    }
    if (couriers != kCouriers) {
        state.SkipWithError("unexpected number of couriers");
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

BENCHMARK(CourierReport)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter(
        {{"Courier report / large-block read of the day file and a write of Courier.RPT's bytes",
          {{"CourierReport", "Floor", "1.5 or less", true}}}});
    return bench::runWithRatios(argc, argv, reporter, [] { reportBytes(); });
}
