// The compression of a full CLIENT.DAT (32767 clients, every other one removed) beside a copy
// of the same file through the same file layer (synced like the compression), in the same
// run; also beside one large-block sequential read of it. After the runs the compression's
// time is printed as a ratio to each.
//
// The compression's figure holds all of its disk work: the synced copy to CLIENT.OLD, the read
// of CLIENT.OLD, the scan, and the new CLIENT.DAT written, synced and renamed into place. The
// files are put back between iterations outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clients/compression.h"
#include "core/client_record.h"
#include "dos/basic.h"
#include "dos/devices.h"
#include "dos/filesystem.h"

namespace {

constexpr int kClients = 32767;
constexpr int kKept = (kClients + 1) / 2;  // the odd numbers

class BenchFiles {
  public:
    BenchFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvbenchXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir_ = pattern;
        for (int n = 1; n <= kClients; ++n) {
            core::ClientRecord rec = core::ClientRecord::vacant();
            if (n % 2 == 1) {
                rec = {};
                rec.Name = "CLIENT " + std::to_string(n);
                rec.Address = std::to_string(n) + " MAIN STREET";
                rec.City = "PORTSIDE NH 03801";
                rec.Phone = "603-555-" + std::to_string(1000 + n % 9000);
                rec.Contact = "MS JONES";
                rec.BillingFrequency = static_cast<std::int16_t>(1 + n % 3);
            }
            const core::ClientRecord::Bytes b = rec.toBytes();
            bytes_.append(b.begin(), b.end());
        }
        restore();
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

    // CLIENT.DAT as generated, and no CLIENT.OLD or copy.
    void restore() const {
        std::error_code ec;
        std::filesystem::remove(dir_ / "CLIENT.OLD", ec);
        std::filesystem::remove(dir_ / "COPY.DAT", ec);
        std::ofstream out(dir_ / "CLIENT.DAT", std::ios::binary | std::ios::trunc);
        out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    }

    std::filesystem::path path(const char* name) const { return dir_ / name; }

  private:
    std::filesystem::path dir_;
    std::string bytes_;
    std::unique_ptr<dos::FileSystem> files_;
};

BenchFiles& benchFiles() {
    static BenchFiles files;
    return files;
}

void CopyFile(benchmark::State& state) {
    BenchFiles& files = benchFiles();
    for (auto _ : state) {
        state.PauseTiming();
        files.restore();
        state.ResumeTiming();
        dos::files().copy("CLIENT.DAT", "COPY.DAT");  // synced
    }
    state.SetBytesProcessed(state.iterations() * kClients * 127);
}

// The file read from start to end in blocks of 1 MB.
void PlainRead(benchmark::State& state) {
    BenchFiles& files = benchFiles();
    files.restore();
    std::vector<char> block(1 << 20);
    for (auto _ : state) {
        std::FILE* f = std::fopen(files.path("CLIENT.DAT").c_str(), "rb");
        std::size_t total = 0;
        for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) {
            total += n;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * kClients * 127);
}

void Compress(benchmark::State& state) {
    BenchFiles& files = benchFiles();
    std::int64_t kept = 0;
    std::string label;
    for (auto _ : state) {
        state.PauseTiming();
        files.restore();
        state.ResumeTiming();
        // The progress counters as the Please Wait window builds them.
        const clients::CompressionResult r =
            clients::compressClientFiles([&label](std::int64_t read, std::int64_t done) {
                label = "Old file #" + dos::basic::str(read) + "New file #" + dos::basic::str(done);
            });
        kept = r.clients.newCount;
        benchmark::DoNotOptimize(label);
    }
    if (kept != kKept) {
        state.SkipWithError("unexpected number of kept clients");
    }
    state.SetBytesProcessed(state.iterations() * kClients * 127);
}

BENCHMARK(CopyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Compress)->Unit(benchmark::kMillisecond);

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
        const auto compress = times_.find("Compress");
        if (compress == times_.end()) {
            return;
        }
        const auto ratio = [&](const char* base, const char* text) {
            if (const auto it = times_.find(base); it != times_.end() && it->second > 0) {
                std::printf("  %-44s %.2f\n", text, compress->second / it->second);
            }
        };
        std::printf("\nCompression of CLIENT.DAT (32767 records, every other vacant)\n");
        ratio("CopyFile", "/ a synced copy of the file (aim: 3 or less)");
        ratio("PlainRead", "/ one large-block read of the file");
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
