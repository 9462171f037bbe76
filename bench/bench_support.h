// What the benchmarks share: a data directory made for the run and set up as the DOS machine's
// working directory (with a null printer where a benchmark prints), the baselines (one
// large-block sequential read of a file's bytes, raw or through the file layer, memmem over
// them, a plain write), and a reporter that prints each of our figures beside its baseline
// measured in the same run, as a ratio with its aim - from the plain runs, or from the medians
// when repetitions report aggregates.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/devices.h"
#include "dos/filesystem.h"
#include "dos/printer.h"
#include "dos/recordfile.h"

namespace bench {

inline constexpr std::size_t kBlock = 1 << 20;  // the baselines' block: 1 MiB

// Where a data directory is made.
enum class Place {
    Temp,    // the system's temporary directory
    Memory,  // KORV_BENCH_DIR, else /dev/shm where there is one, else the temporary directory
};

// The directory of a Memory run. Both the figure and its baseline read files the page cache
// holds; on a memory file system the syncs cost what the program's own work costs, not a
// disk's latency (set KORV_BENCH_DIR to measure a disk).
inline std::filesystem::path memoryRoot() {
    if (const char* dir = std::getenv("KORV_BENCH_DIR")) {
        return dir;
    }
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

struct DataDirOptions {
    Place place = Place::Temp;
    bool nullPrinter = false;  // LPT1 a null sink, set up as the machine's printers
    bool announce = false;     // print the directory's path
};

// A temporary data directory, the DOS machine's working directory while it lives.
class DataDir {
  public:
    explicit DataDir(DataDirOptions options = {}) {
        const std::filesystem::path root =
            options.place == Place::Memory ? memoryRoot() : std::filesystem::temp_directory_path();
        std::string pattern = (root / "korvbenchXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir_ = pattern;
        if (options.announce) {
            std::printf("data directory: %s\n", dir_.c_str());
        }
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        if (options.nullPrinter) {
            config.lpt[0] = "file:/dev/null";
        }
        files_ = std::make_unique<dos::FileSystem>(config, dir_);
        dos::setFiles(files_.get());
        if (options.nullPrinter) {
            resetPrinter();
        }
    }
    ~DataDir() {
        dos::setPrinters(nullptr);
        dos::setFiles(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }

    // A fresh printer (what it kept of earlier runs dropped), keeping nothing it prints, as in
    // the program.
    void resetPrinter() {
        dos::setPrinters(nullptr);
        printers_ = std::make_unique<dos::Printers>(files_->config(), dir_.string());
        printers_->setKeepPrinted(false);
        dos::setPrinters(printers_.get());
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<dos::FileSystem> files_;
    std::unique_ptr<dos::Printers> printers_;
};

// Reads the files whole in 1 MiB blocks; returns the bytes read.
inline std::size_t readSequentially(const std::vector<std::filesystem::path>& files) {
    static std::vector<char> block(kBlock);
    std::size_t total = 0;
    for (const auto& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::perror(f.c_str());
            std::exit(1);
        }
        for (;;) {
            const ssize_t n = ::read(fd, block.data(), block.size());
            if (n <= 0) {
                break;
            }
            total += static_cast<std::size_t>(n);
            benchmark::DoNotOptimize(block.data());
        }
        ::close(fd);
    }
    return total;
}

// A baseline benchmark's loop: the files read whole in 1 MiB blocks on each iteration.
inline void sequentialReadLoop(benchmark::State& state,
                               const std::vector<std::filesystem::path>& files) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = readSequentially(files);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Reads a file of the data directory whole in 1 MiB records through the program's file layer.
inline void readThroughFileLayer(const std::string& name) {
    static std::vector<std::uint8_t> block(kBlock);
    dos::RecordFile file(dos::files(), name, kBlock);
    const std::uint64_t length = file.length();
    for (std::int64_t n = 1; static_cast<std::uint64_t>(n - 1) * kBlock < length; ++n) {
        file.read(n, std::span<std::uint8_t>(block));
        benchmark::DoNotOptimize(block.data());
    }
}

// Writes a file of size bytes (replacing it) in 1 MiB blocks.
inline void writeSequentially(const std::filesystem::path& file, std::uintmax_t size) {
    static const std::vector<char> block(kBlock, 'x');
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::perror(file.c_str());
        std::exit(1);
    }
    while (size > 0) {
        const std::size_t n = size < block.size() ? static_cast<std::size_t>(size) : block.size();
        if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
            std::perror(file.c_str());
            std::exit(1);
        }
        size -= n;
    }
    ::close(fd);
}

// The physical limit of a search: the file read whole in one large-block sequential read
// into a buffer kept between runs, and every occurrence of needle found with memmem.
// Returns the number of occurrences.
inline std::size_t physicalSearch(const std::filesystem::path& file, std::string_view needle,
                                  std::vector<char>& buffer) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("open");
        std::exit(1);
    }
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(file));
    buffer.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t r = ::read(fd, buffer.data() + got, size - got);
        if (r <= 0) {
            std::perror("read");
            std::exit(1);
        }
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    std::size_t found = 0;
    const char* at = buffer.data();
    const char* const end = buffer.data() + size;
    while (at < end) {
        const void* hit =
            ::memmem(at, static_cast<std::size_t>(end - at), needle.data(), needle.size());
        if (hit == nullptr) {
            break;
        }
        ++found;
        at = static_cast<const char*>(hit) + needle.size();
    }
    return found;
}

// One figure beside its baseline: printed with both times, the ratio and the aim.
struct Ratio {
    std::string ours;
    std::string baseline;
    std::string aim = {};  // "2 or less"; empty where the ratio has none
    bool cpu = false;      // also the ratio of the CPU times
    std::string note = {};
};

// A title and the ratios printed under it.
struct RatioGroup {
    std::string title;
    std::vector<Ratio> ratios;
};

// Shows the runs as usual and keeps their times; then prints each group's ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(std::vector<RatioGroup> groups) : groups_(std::move(groups)) {}
    RatioReporter(std::string title, const std::vector<std::pair<std::string, std::string>>& pairs)
        : groups_{{std::move(title), {}}} {
        for (const auto& [ours, baseline] : pairs) {
            groups_.front().ratios.push_back({ours, baseline});
        }
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration) {
                Times& t = times_[name];
                t.real += run.GetAdjustedRealTime();
                t.cpu += run.GetAdjustedCPUTime();
                ++t.count;
            } else if (run.aggregate_name == "median") {
                times_[name].medianReal = run.GetAdjustedRealTime();
                times_[name].medianCpu = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        for (const RatioGroup& group : groups_) {
            bool any = false;
            for (const Ratio& r : group.ratios) {
                const double a = timeOf(r.ours, false), b = timeOf(r.baseline, false);
                if (a <= 0 || b <= 0) {
                    continue;
                }
                if (!any) {
                    std::printf("\n%s\n", group.title.c_str());
                    any = true;
                }
                std::printf("  %-22s %8.3f ms   %-22s %8.3f ms   ratio %.2f", r.ours.c_str(), a,
                            r.baseline.c_str(), b, a / b);
                if (!r.aim.empty()) {
                    std::printf("  (aim: %s)", r.aim.c_str());
                }
                const double ca = timeOf(r.ours, true), cb = timeOf(r.baseline, true);
                if (r.cpu && ca > 0 && cb > 0) {
                    std::printf("  CPU time ratio %.2f", ca / cb);
                }
                if (!r.note.empty()) {
                    std::printf("  %s", r.note.c_str());
                }
                std::printf("\n");
            }
        }
    }

  private:
    struct Times {
        double real = 0;
        double cpu = 0;
        int count = 0;
        double medianReal = 0;
        double medianCpu = 0;
    };

    // The median of the repetitions when reported, else the mean of the runs; 0 when not run.
    double timeOf(const std::string& name, bool cpu) const {
        const auto it = times_.find(name);
        if (it == times_.end()) {
            return 0;
        }
        const Times& t = it->second;
        const double median = cpu ? t.medianCpu : t.medianReal;
        if (median > 0) {
            return median;
        }
        return t.count > 0 ? (cpu ? t.cpu : t.real) / t.count : 0;
    }

    std::vector<RatioGroup> groups_;
    std::map<std::string, Times> times_;
};

// main() of a benchmark program that prints ratios after the runs; prepare (when given) makes
// the benchmark's data before the first run.
inline int runWithRatios(int argc, char** argv, RatioReporter& reporter,
                         const std::function<void()>& prepare = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (prepare) {
        prepare();
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
