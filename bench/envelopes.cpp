// The envelopes over a BILLING.TMP of 1,000,000 lines and 500 clients (one pass over the file
// for the clients and the address of each one's first line, then the 500 envelopes' lines),
// beside one large-block sequential read of the same file through the same file layer, in the
// same run; the ratio is printed after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "billing/envelopes.h"
#include "billing/report_files.h"
#include "dos/basic.h"
#include "dos/devices.h"
#include "dos/filesystem.h"
#include "dos/recordfile.h"

namespace {

constexpr int kLines = 1'000'000;
constexpr int kClients = 500;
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
        writeWorkFile();
        files_ = std::make_unique<dos::FileSystem>(dos::DeviceConfig::defaults(""), dir_);
        dos::setFiles(files_.get());
    }
    ~BenchFiles() {
        dos::setFiles(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

  private:
    // The lines of a billing run over many day files: the clients' jobs mixed within each day.
    void writeWorkFile() const {
        std::ofstream out(dir_ / "BILLING.TMP", std::ios::binary);
        auto q = [](const std::string& s, std::size_t n) {
            return "\"" + dos::basic::fixedField(s, n) + "\",";
        };
        std::uint32_t seed = 12345;
        for (int n = 1; n <= kLines; ++n) {
            seed = seed * 1103515245u + 12345u;
            const int client = static_cast<int>((seed >> 8) % kClients);
            const std::string name = "CLIENT NUMBER " + std::to_string(client);
            out << q(name, 30) << q(std::to_string(client) + " MAIN STREET", 30)
                << q("PORTSIDE NH 03801", 30) << q("DESTINATION " + std::to_string(n % 97), 30)
                << q("REF" + std::to_string(n % 1000), 13) << q("12.50", 8) << q("20.00", 8)
                << q("", 8) << q("32.50", 8) << q("05-01-95", 8) << (n % 32000 + 1) << "\r\n";
        }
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
        dos::RecordFile file(dos::files(), "BILLING.TMP", kBlock);
        const std::uint64_t length = file.length();
        for (std::int64_t n = 1; static_cast<std::uint64_t>(n - 1) * kBlock < length; ++n) {
            file.read(n, std::span<std::uint8_t>(block));
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void Envelopes(benchmark::State& state) {
    benchFiles();
    std::size_t clients = 0;
    for (auto _ : state) {
        const auto table = billing::reports::readBilledClients("BILLING.TMP");
        clients = table ? table->size() : 0;
        std::size_t bytes = 0;
        for (const billing::reports::BilledClient& c : table.value()) {
            for (const std::string& line : billing::envelopeLines(c)) {
                bytes += line.size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    if (clients != kClients) {
        state.SkipWithError("unexpected number of clients");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Envelopes)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        const auto plain = times_.find("PlainRead");
        const auto envelopes = times_.find("Envelopes");
        if (plain == times_.end() || envelopes == times_.end() || plain->second <= 0) {
            return;
        }
        std::printf("\nEnvelopes' pass / large-block read of BILLING.TMP (aim: 2 or less)\n");
        std::printf("  Envelopes %.2f\n", envelopes->second / plain->second);
    }

  private:
    std::map<std::string, double> times_;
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
