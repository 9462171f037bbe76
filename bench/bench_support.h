// What the benchmarks share: a data directory made for the run and set up as the DOS machine's
// working directory, the physical limit of a scan (one large-block sequential read of a file's
// bytes and memmem over them), and a reporter that prints each of our figures beside its
// baseline measured in the same run, as a ratio - from the plain runs, or from the medians
// when repetitions report aggregates.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dos/devices.h"
#include "dos/filesystem.h"

namespace bench {

// A temporary data directory, the DOS machine's working directory while it lives.
class DataDir {
  public:
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvbenchXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir_ = pattern;
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        files_ = std::make_unique<dos::FileSystem>(config, dir_);
        dos::setFiles(files_.get());
    }
    ~DataDir() {
        dos::setFiles(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<dos::FileSystem> files_;
};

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

// Shows the runs as usual and keeps their times; then prints each (figure, baseline) pair's
// ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter(std::string title, std::vector<std::pair<std::string, std::string>> pairs)
        : title_(std::move(title)), pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration) {
                Times& t = times_[name];
                t.sum += run.GetAdjustedRealTime();
                ++t.count;
            } else if (run.aggregate_name == "median") {
                times_[name].median = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        bool any = false;
        for (const auto& [ours, baseline] : pairs_) {
            const double a = timeOf(ours), b = timeOf(baseline);
            if (a <= 0 || b <= 0) {
                continue;
            }
            if (!any) {
                std::printf("\n%s\n", title_.c_str());
                any = true;
            }
            std::printf("  %-22s %8.3f ms   %-22s %8.3f ms   ratio %.2f\n", ours.c_str(), a,
                        baseline.c_str(), b, a / b);
        }
    }

  private:
    struct Times {
        double sum = 0;
        int count = 0;
        double median = 0;
    };

    // The median of the repetitions when reported, else the mean of the runs; 0 when not run.
    double timeOf(const std::string& name) const {
        const auto it = times_.find(name);
        if (it == times_.end()) {
            return 0;
        }
        if (it->second.median > 0) {
            return it->second.median;
        }
        return it->second.count > 0 ? it->second.sum / it->second.count : 0;
    }

    std::string title_;
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, Times> times_;
};

// main() of a benchmark program that prints ratios after the runs.
inline int runWithRatios(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
