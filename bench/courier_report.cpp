// The courier report over a day file of 32,000 jobs (Courier.RPT written and synced, the
// table of 40 couriers added up), beside one large-block sequential read of the same file
// through the same file layer, in the same run; the ratio is printed after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "billing/courier_table.h"
#include "core/job_data_file.h"
#include "core/job_record.h"
#include "dos/devices.h"
#include "dos/filesystem.h"
#include "dos/recordfile.h"

namespace {

constexpr int kJobs = 32000;
constexpr int kCouriers = 40;
constexpr char kDayFile[] = "05-01-95.KRV";
constexpr std::size_t kBlock = 1024 * 1024;

class BenchFiles {
  public:
    BenchFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvbenchXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir_ = pattern;
        files_ = std::make_unique<dos::FileSystem>(dos::DeviceConfig::defaults(""), dir_);
        dos::setFiles(files_.get());
        writeJobs();
    }
    ~BenchFiles() {
        dos::setFiles(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

  private:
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

    std::filesystem::path dir_;
    std::unique_ptr<dos::FileSystem> files_;
};

BenchFiles& benchFiles() {
    static BenchFiles files;
    return files;
}

void PlainRead(benchmark::State& state) {
    benchFiles();
    std::vector<std::uint8_t> block(kBlock);
    for (auto _ : state) {
        dos::RecordFile file(dos::files(), kDayFile, kBlock);
        const std::uint64_t length = file.length();
        for (std::int64_t n = 1; static_cast<std::uint64_t>(n - 1) * kBlock < length; ++n) {
            file.read(n, std::span<std::uint8_t>(block));
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void CourierReport(benchmark::State& state) {
    benchFiles();
    std::size_t couriers = 0;
    for (auto _ : state) {
        core::JobDataFile file;
        file.open(kDayFile);
        const billing::CourierTally tally =
            billing::buildCourierTally(file, kJobs, [](std::string_view, int) {});
        couriers = tally.table.couriers().size();
        benchmark::DoNotOptimize(couriers);
    }
    if (couriers != kCouriers) {
        state.SkipWithError("unexpected number of couriers");
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(CourierReport)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        const auto plain = times_.find("PlainRead");
        const auto report = times_.find("CourierReport");
        if (plain == times_.end() || report == times_.end() || plain->second <= 0) {
            return;
        }
        std::printf("\nCourier report / large-block read of the day file (aim: 2 or less)\n");
        std::printf(
            "  CourierReport %.2f (CPU time %.2f; the rest is the synced write of "
            "Courier.RPT)\n",
            report->second / plain->second, cpu_.at("CourierReport") / cpu_.at("PlainRead"));
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
