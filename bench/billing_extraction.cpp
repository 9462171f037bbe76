// The extraction of a billing run: 31 day files of 32,000 jobs each, every job taken (ALL),
// into BILLING.TMP, beside its floor in the same run: a large-block sequential read of the
// same day files into a page-aligned buffer and one plain write of as many bytes as
// BILLING.TMP holds to a new file, the last one removed first (as the run's new BILLING.TMP
// takes the place of the old one). The ratio of the two is printed after the runs.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/job_record.h"
#include "ledger/extraction.h"

namespace {

const int kFiles = bench::scaled(31, 3);
const int kJobsPerFile = bench::scaled(32000, 2000);

std::string dayName(int day) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "05-%02d-95.KRV", day);
    return buf;
}

struct Office {
    bench::DataDir dir{{bench::Printer::Null, true}};
    std::vector<std::string> selection;
    std::vector<std::filesystem::path> hostFiles;

    Office() {
        static const char* const kTotals[] = {"45.50", "12",    "100.00", "7.25", "18.75",
                                              "32",    "60.10", "9.99",   "250",  ""};
        std::uint32_t seed = 12345;
        const auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int d = 1; d <= kFiles; ++d) {
            const std::string name = dayName(d);
            selection.push_back(name);
            hostFiles.push_back(dir.path() / name);
            std::ofstream out(hostFiles.back(), std::ios::binary);
            for (int n = 1; n <= kJobsPerFile; ++n) {
                const std::uint32_t r = random();
                const int client = static_cast<int>(r % 500);
                core::JobRecord job;
                job.ClientName = "CLIENT " + std::to_string(client) + " FREIGHT";
                job.ClientAddress = std::to_string(client) + " MAIN STREET";
                job.ClientCity = "PORTSIDE NH 03801";
                job.DestName = "DESTINATION " + std::to_string(r % 997);
                job.DestAddress = "1 QUAY";
                job.DestCity = "HARBOUR CITY";
                job.Caller = "MS JONES";
                job.RefJob = "REF" + std::to_string(n);
                job.AirlineCharge = "12.50";
                job.CourierCharge = "20";
                job.AgentCharge = "5";
                job.TotalCharge = r % 1000 == 0 ? kTotals[9] : kTotals[(r >> 10) % 9];
                job.ClientNumber = static_cast<std::int16_t>(client + 1);
                job.BillingFrequency = static_cast<std::int16_t>(1 + r % 3);
                const core::JobRecord::Bytes b = job.toBytes();
                out.write(reinterpret_cast<const char*>(b.data()),
                          static_cast<std::streamsize>(b.size()));
            }
        }
    }
};

Office& office() {
    static Office o;
    return o;
}

// The size of BILLING.TMP comes from one extraction made before the floor is timed (whichever
// of the two benchmarks comes first).
std::uintmax_t billingTmpBytes() {
    static const std::uintmax_t bytes = [] {
        Office& o = office();
        ledger::extractJobs(o.selection, ledger::BillingType::All);
        return bench::sizeOf(o.dir.path() / "BILLING.TMP");
    }();
    return bytes;
}

// The floor of an extraction: the day files read and as many bytes as BILLING.TMP holds
// written to a file of the data directory, in 1 MiB blocks.
void Floor(benchmark::State& state) {
    Office& o = office();
    const std::uintmax_t outBytes = billingTmpBytes();
    if (outBytes == 0) {
        state.SkipWithError("the extraction wrote no BILLING.TMP");
        return;
    }
    bench::floorLoop(state, o.dir.path(), [&] {
        return bench::Floor{o.hostFiles, {{outBytes, false, true}}, 0};
    });
}

void Extraction(benchmark::State& state) {
    Office& o = office();
    long long jobs = 0;
    for (auto _ : state) {
        const ledger::Extraction x = ledger::extractJobs(o.selection, ledger::BillingType::All);
        jobs = x.jobs;
        benchmark::DoNotOptimize(x.unrated.data());
    }
    if (jobs != static_cast<long long>(kFiles) * kJobsPerFile) {
        state.SkipWithError("not every job was taken");
    }
    state.counters["jobs"] = static_cast<double>(jobs);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * kJobsPerFile *
                            static_cast<std::int64_t>(core::JobRecord::kSize));
}

BENCHMARK(Extraction)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter(
        {{"Extraction of the day files into BILLING.TMP / a read of them and a write of "
          "BILLING.TMP's bytes",
          {{"Extraction", "Floor", "1.5 or less"}}}});
    return bench::runWithRatios(argc, argv, reporter, [] { billingTmpBytes(); });
}
