// What the billing benchmarks share: a data directory made the DOS machine's working
// directory, the large-block sequential read that is their baseline, and a reporter that
// prints each figure beside the baseline as a ratio.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/devices.h"
#include "dos/filesystem.h"
#include "dos/printer.h"

namespace billingbench {

// The directory of the run: KORV_BENCH_DIR, else /dev/shm where there is one, else the
// system's temporary directory. Both the figure and its baseline read files the page cache
// holds; on a memory file system the syncs of korv1.inv cost what the program's own work
// costs, not a disk's latency (set KORV_BENCH_DIR to measure a disk).
inline std::filesystem::path benchRoot() {
    if (const char* dir = std::getenv("KORV_BENCH_DIR")) {
        return dir;
    }
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

class BenchDir {
  public:
    BenchDir() {
        std::string pattern = (benchRoot() / "korvbillXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir_ = pattern;
        std::printf("data directory: %s\n", dir_.c_str());
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        config.lpt[0] = "file:/dev/null";  // the printer: a null sink
        files_ = std::make_unique<dos::FileSystem>(config, dir_);
        dos::setFiles(files_.get());
        printers_ = std::make_unique<dos::Printers>(config, dir_.string());
        printers_->setKeepPrinted(false);  // as in the program
        dos::setPrinters(printers_.get());
    }
    ~BenchDir() {
        dos::setPrinters(nullptr);
        dos::setFiles(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    // A fresh printer (what it kept of earlier runs dropped).
    void resetPrinter() {
        dos::setPrinters(nullptr);
        dos::DeviceConfig config = files_->config();
        printers_ = std::make_unique<dos::Printers>(config, dir_.string());
        printers_->setKeepPrinted(false);  // as in the program
        dos::setPrinters(printers_.get());
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<dos::FileSystem> files_;
    std::unique_ptr<dos::Printers> printers_;
};

// Reads the files whole in 1 MiB blocks; returns the bytes read.
inline std::size_t readSequentially(const std::vector<std::filesystem::path>& files) {
    static std::vector<char> block(1 << 20);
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

// Writes a file of size bytes (replacing it) in 1 MiB blocks.
inline void writeSequentially(const std::filesystem::path& file, std::uintmax_t size) {
    static const std::vector<char> block(1 << 20, 'x');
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
    void PrintRatio(const char* title, const char* ours, const char* baseline) const {
        const auto o = times_.find(ours);
        const auto b = times_.find(baseline);
        if (o == times_.end() || b == times_.end() || b->second <= 0) {
            return;
        }
        std::printf("\n%s\n  %s / %s: %.2f\n", title, ours, baseline, o->second / b->second);
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace billingbench
