// The client list search over a full CLIENT.DAT (32767 clients), beside a plain sequential
// read of the same file record by record through the same file layer, in the same run. After
// the runs the search times are printed as ratios to the plain read.
//
//   SearchFew:  a string three clients hold; every record is read.
//   SearchMany: a string exactly 500 clients hold, spread over the file: every record is read
//               and the 500 list lines are kept (the most the search ever holds).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clients/client_search.h"
#include "core/client_file.h"
#include "core/client_record.h"
#include "dos/devices.h"
#include "dos/filesystem.h"

namespace {

constexpr int kClients = core::kMaxClientRecords;

// A data directory holding the generated CLIENT.DAT, the DOS machine's working directory for
// the whole run.
class BenchFiles {
  public:
    BenchFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvbenchXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir_ = pattern;
        writeClients();
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        files_ = std::make_unique<dos::FileSystem>(config, dir_);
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
    void writeClients() const {
        static const char* const kWords[] = {"NORTH", "SOUTH", "EASTERN", "WEST",  "CITY",
                                             "METRO", "RAPID", "GLOBAL",  "LOCAL", "PRIME"};
        std::ofstream out(dir_ / "CLIENT.DAT", std::ios::binary);
        for (int n = 1; n <= kClients; ++n) {
            core::ClientRecord rec;
            std::string name = std::string(kWords[n % 10]) + " " + kWords[(n / 10) % 10] +
                               " TRADING " + std::to_string(n);
            if (n % 65 == 0 && n / 65 <= 500) {
                name = "HARBOUR " + name;  // 500 clients, from 65 to 32500
            }
            if (n == 7 || n == 16000 || n == 32001) {
                name = "QUIXOTE " + name;  // three clients
            }
            if (n % 1000 == 999) {
                rec = core::ClientRecord::vacant();
            } else {
                rec.Name = name;
                rec.Address = std::to_string(n) + " MAIN STREET";
                rec.City = "PORTSIDE NH 03801";
                rec.Phone = "603-555-" + std::to_string(1000 + n % 9000);
                rec.Contact = "MS JONES";
                rec.BillingFrequency = static_cast<std::int16_t>(1 + n % 3);
            }
            const core::ClientRecord::Bytes b = rec.toBytes();
            out.write(reinterpret_cast<const char*>(b.data()),
                      static_cast<std::streamsize>(b.size()));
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
    for (auto _ : state) {
        core::ClientFile file;
        file.open();
        const int last = file.count();
        core::ClientRecord rec;
        for (int n = 1; n <= last; ++n) {
            file.read(n, rec);
            benchmark::DoNotOptimize(rec);
        }
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}

void Search(benchmark::State& state, const char* needle, std::size_t expected) {
    benchFiles();
    std::size_t held = 0;
    for (auto _ : state) {
        core::ClientFile file;
        file.open();
        clients::SearchResult found = clients::searchClients(file, needle);
        held = found.lines.size();
        benchmark::DoNotOptimize(found);
    }
    if (held != expected) {
        state.SkipWithError("unexpected number of matches");
    }
    state.counters["lines_held"] = static_cast<double>(held);
    state.SetItemsProcessed(state.iterations() * kClients);
}

void SearchFew(benchmark::State& state) {
    Search(state, "QUIXOTE", 3);
}
void SearchMany(benchmark::State& state) {
    Search(state, "HARBOUR", 500);
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchFew)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchMany)->Unit(benchmark::kMillisecond);

// Shows the runs as usual and keeps their times for the ratios.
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
        if (plain == times_.end() || plain->second <= 0) {
            return;
        }
        std::printf("\nSearch time / plain sequential read of the same file (aim: 1.5 or less)\n");
        for (const char* name : {"SearchFew", "SearchMany"}) {
            if (const auto it = times_.find(name); it != times_.end()) {
                std::printf("  %-10s %.2f\n", name, it->second / plain->second);
            }
        }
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
