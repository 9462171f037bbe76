// What the benchmarks share: a data directory made for the run on the disk the benchmark runs
// from and set up as the DOS machine's working directory (with a printer where a benchmark
// prints), the floors (the least a run must do: its reads in one large-block sequential read
// into a page-aligned buffer, its writes in one plain write each, its syncs; the search of the
// same bytes), the size knob of the smoke run, and a reporter that prints each of our figures
// beside its floor measured in the same run, as a ratio with its aim - from the plain runs, or
// from the medians when repetitions report aggregates.
//
// Environment:
//   KORV_BENCH_DIR=/some/dir   where the data directories are made (default: the directory of
//                              the benchmark program, on the disk of the build directory)
//   KORV_BENCH_SCALE=small     the large benchmarks at a small size (the CI smoke run)
//   KORV_BENCH_TABLE=FILE      each ratio also appended to FILE as a tab-separated line (bench/run)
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
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/aligned_buffer.h"
#include "dos/devices.h"
#include "dos/filesystem.h"
#include "dos/printer.h"
#include "dos/recordfile.h"

namespace bench {

inline constexpr std::size_t kBlock = 1 << 20;  // the floors' block: 1 MiB

// Whether the benchmarks run at their small size (KORV_BENCH_SCALE=small).
inline bool smallScale() {
    const char* scale = std::getenv("KORV_BENCH_SCALE");
    return scale != nullptr && std::string_view(scale) == "small";
}

// full, or small in a small run.
template <class T>
T scaled(T full, T small) {
    return smallScale() ? small : full;
}

[[noreturn]] inline void fail(const std::string& what) {
    std::perror(what.c_str());
    std::exit(1);
}

// Where the data directories are made: KORV_BENCH_DIR, else the benchmark program's own
// directory (build/bench/), so that figure and floor meet the page cache and the syncs of the
// disk the program is built on.
inline std::filesystem::path benchRoot() {
    if (const char* dir = std::getenv("KORV_BENCH_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(self.parent_path(), ec)) {
        return self.parent_path();
    }
    return std::filesystem::current_path();
}

// What LPT1 of the data directory is.
enum class Printer {
    None,               // as configured by default (not used by the benchmark)
    Null,               // a null sink: the printed bytes go nowhere
    File,               // file:PRINTED.PRN in the data directory, emptied by resetPrinter()
    FileFeedingItself,  // the same, a printer that feeds its own sheets (feed=tray)
};

struct DataDirOptions {
    Printer printer = Printer::None;
    bool announce = false;  // print the directory's path
};

// A temporary data directory, the DOS machine's working directory while it lives.
class DataDir {
  public:
    static constexpr const char* kPrinted = "PRINTED.PRN";

    explicit DataDir(DataDirOptions options = {}) : printer_(options.printer) {
        std::string pattern = (benchRoot() / "korvbenchXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            fail("mkdtemp " + pattern);
        }
        dir_ = pattern;
        if (options.announce) {
            std::printf("data directory: %s\n", dir_.c_str());
        }
        dos::DeviceConfig config = dos::DeviceConfig::defaults("");
        if (printer_ == Printer::Null) {
            config.lpt[0] = "file:/dev/null";
        } else if (printer_ == Printer::File) {
            config.lpt[0] = std::string("file:") + kPrinted;
        } else if (printer_ == Printer::FileFeedingItself) {
            config.lpt[0] = std::string("file:") + kPrinted + " feed=tray";
        }
        files_ = std::make_unique<dos::FileSystem>(config, dir_);
        dos::setFiles(files_.get());
        if (printer_ != Printer::None) {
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

    // A fresh printer (what it kept of earlier runs dropped, a printer file emptied), keeping
    // nothing it prints, as in the program.
    void resetPrinter() {
        dos::setPrinters(nullptr);
        if (printer_ == Printer::File || printer_ == Printer::FileFeedingItself) {
            std::error_code ec;
            std::filesystem::remove(dir_ / kPrinted, ec);
        }
        printers_ = std::make_unique<dos::Printers>(files_->config(), dir_.string());
        printers_->setKeepPrinted(false);
        dos::setPrinters(printers_.get());
    }

    // The bytes in the printer file (Printer::File...) since the last resetPrinter().
    std::uintmax_t printedBytes() const {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(dir_ / kPrinted, ec);
        return ec ? 0 : size;
    }

  private:
    Printer printer_;
    std::filesystem::path dir_;
    std::unique_ptr<dos::FileSystem> files_;
    std::unique_ptr<dos::Printers> printers_;
};

// The size of a file, 0 when it is missing.
inline std::uintmax_t sizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

// ---- The floors ----

// Reads the files whole in 1 MiB blocks into a page-aligned buffer; returns the bytes read.
inline std::size_t readSequentially(const std::vector<std::filesystem::path>& files) {
    static dos::AlignedBuffer block(kBlock);
    std::size_t total = 0;
    for (const auto& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            fail(f.string());
        }
        for (;;) {
            const ssize_t n = ::read(fd, block.data(), block.size());
            if (n < 0) {
                fail(f.string());
            }
            if (n == 0) {
                break;
            }
            total += static_cast<std::size_t>(n);
            benchmark::DoNotOptimize(block.data());
        }
        ::close(fd);
    }
    return total;
}

// Writes a new file of size bytes in 1 MiB blocks from a page-aligned buffer, synced at its end
// (fdatasync) when asked. The file is not there before (floorLoop removes the last one): a
// file emptied or replaced by rename would have ext4 write its data out at once.
inline void writeNewFile(const std::filesystem::path& file, std::uintmax_t size, bool synced) {
    static const dos::AlignedBuffer block = [] {
        dos::AlignedBuffer b(kBlock);
        std::memset(b.data(), 'x', b.size());
        return b;
    }();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail(file.string());
    }
    while (size > 0) {
        const std::size_t n = size < block.size() ? static_cast<std::size_t>(size) : block.size();
        if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
            fail(file.string());
        }
        size -= n;
    }
    if (synced && ::fdatasync(fd) != 0) {
        fail(file.string());
    }
    ::close(fd);
}

// count small writes to one file, each made durable with an fdatasync of its own (what a
// number kept on disk costs each time it changes).
inline void smallSyncedWrites(const std::filesystem::path& file, int count) {
    if (count <= 0) {
        return;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail(file.string());
    }
    char text[16];
    for (int i = 0; i < count; ++i) {
        const int n = std::snprintf(text, sizeof text, "%8d\r\n", 1000 + i);
        if (::pwrite(fd, text, static_cast<std::size_t>(n), 0) != n || ::fdatasync(fd) != 0) {
            fail(file.string());
        }
    }
    ::close(fd);
}

// The least a run must do: read these files, write these bytes, make these syncs.
struct Floor {
    struct Write {
        std::uintmax_t bytes = 0;
        bool synced = false;    // the file made durable at its end
        bool replaced = false;  // in place of an old file of as many bytes, whose removal counts
    };
    std::vector<std::filesystem::path> reads;
    std::vector<Write> writes;
    int smallSyncs = 0;  // small writes each synced on its own
};

// A floor benchmark's loop: the floor's work on each iteration, its writes to files of dir
// (removed afterwards). floor() is asked once, before the first iteration (the sizes it
// gives come from an untimed run of our own, whichever benchmark comes first).
inline void floorLoop(benchmark::State& state, const std::filesystem::path& dir,
                      const std::function<Floor()>& floor) {
    const Floor f = floor();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        bytes = static_cast<std::int64_t>(readSequentially(f.reads));
        int n = 0;
        for (const Floor::Write& w : f.writes) {
            // The last iteration's file goes first. Its removal counts where the run puts a new
            // file in place of an old one (the run pays for the old one's going as well); else
            // not, as the runs' own benchmarks drop their last output untimed.
            const std::filesystem::path file = dir / ("FLOOR" + std::to_string(++n) + ".OUT");
            std::error_code ec;
            if (w.replaced) {
                std::filesystem::remove(file, ec);
            } else {
                state.PauseTiming();
                std::filesystem::remove(file, ec);
                state.ResumeTiming();
            }
            writeNewFile(file, w.bytes, w.synced);
            bytes += static_cast<std::int64_t>(w.bytes);
        }
        smallSyncedWrites(dir / "FLOOR.NUM", f.smallSyncs);
    }
    std::error_code ec;
    for (std::size_t n = 1; n <= f.writes.size(); ++n) {
        std::filesystem::remove(dir / ("FLOOR" + std::to_string(n) + ".OUT"), ec);
    }
    std::filesystem::remove(dir / "FLOOR.NUM", ec);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// A floor that only reads the files.
inline void sequentialReadLoop(benchmark::State& state,
                               const std::vector<std::filesystem::path>& files) {
    floorLoop(state, {}, [&files] { return Floor{files, {}, 0}; });
}

// Reads a file whole into buffer (in large blocks, page-aligned); returns its size.
inline std::size_t readWhole(const std::filesystem::path& file, dos::AlignedBuffer& buffer) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(file.string());
    }
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(file));
    buffer.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const std::size_t want = size - got < kBlock ? size - got : kBlock;
        const ssize_t r = ::read(fd, buffer.data() + got, want);
        if (r <= 0) {
            fail(file.string());
        }
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    return size;
}

// The floor of a search of every byte: the file read whole into a page-aligned buffer kept
// between runs, and every occurrence of needle found with memmem. Returns the occurrences.
inline std::size_t physicalSearch(const std::filesystem::path& file, std::string_view needle,
                                  dos::AlignedBuffer& buffer) {
    const std::size_t size = readWhole(file, buffer);
    std::size_t found = 0;
    const char* at = buffer.chars();
    const char* const end = buffer.chars() + size;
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

// A field of a fixed-length record: width bytes at offset.
struct Field {
    std::size_t offset;
    std::size_t width;
};

// The floor of a search of fields of fixed-length records: the file read in blocks of whole
// records (about 1 MiB, page-aligned), and the fields of each record searched for needle.
// Returns the records that hold it in one of them.
inline std::size_t fieldSearch(const std::filesystem::path& file, std::size_t recordLength,
                               std::initializer_list<Field> fields, std::string_view needle) {
    static dos::AlignedBuffer block;
    block.resize(kBlock / recordLength * recordLength);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(file.string());
    }
    std::size_t found = 0;
    for (;;) {
        std::size_t got = 0;
        while (got < block.size()) {
            const ssize_t r = ::read(fd, block.data() + got, block.size() - got);
            if (r < 0) {
                fail(file.string());
            }
            if (r == 0) {
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        for (std::size_t rec = 0; rec + recordLength <= got; rec += recordLength) {
            for (const Field& f : fields) {
                if (std::string_view(block.chars() + rec + f.offset, f.width).find(needle) !=
                    std::string_view::npos) {
                    ++found;
                    break;
                }
            }
        }
        if (got < block.size()) {
            break;
        }
    }
    ::close(fd);
    return found;
}

// ---- The reporter ----

// One figure beside its floor: printed with both times, the ratio and the aim.
struct Ratio {
    std::string ours;
    std::string baseline;  // the floor's benchmark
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
    explicit RatioReporter(std::vector<RatioGroup> groups)
        : ConsoleReporter(outputOptions()), groups_(std::move(groups)) {}
    RatioReporter(std::string title, const std::vector<std::pair<std::string, std::string>>& pairs,
                  std::string aim = {})
        : ConsoleReporter(outputOptions()), groups_{{std::move(title), {}}} {
        for (const auto& [ours, baseline] : pairs) {
            groups_.front().ratios.push_back({ours, baseline, aim});
        }
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.error_occurred) {
                failed_.push_back(name + ": " + run.error_message);
                continue;
            }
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

    // The runs that failed (a wrong result, a missing file): name and message.
    const std::vector<std::string>& failed() const { return failed_; }

    void PrintRatios(const std::string& program) const {
        std::FILE* table = nullptr;
        if (const char* file = std::getenv("KORV_BENCH_TABLE"); file != nullptr && *file) {
            table = std::fopen(file, "a");
        }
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
                if (table != nullptr) {
                    std::fprintf(table, "%s\t%s\t%.3f\t%s\t%.3f\t%.2f\t%s\n", program.c_str(),
                                 r.ours.c_str(), a, r.baseline.c_str(), b, a / b,
                                 r.aim.empty() ? "-" : r.aim.c_str());
                }
            }
        }
        if (table != nullptr) {
            std::fclose(table);
        }
    }

  private:
    // In colour on a terminal only.
    static OutputOptions outputOptions() { return ::isatty(1) ? OO_ColorTabular : OO_Tabular; }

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
    std::vector<std::string> failed_;
};

// main() of a benchmark program that prints ratios after the runs; prepare (when given) makes
// the benchmark's data before the first run. Returns 1 when a run failed (its result wrong).
inline int runWithRatios(int argc, char** argv, RatioReporter& reporter,
                         const std::function<void()>& prepare = {}) {
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (prepare) {
        prepare();
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(program);
    benchmark::Shutdown();
    for (const std::string& failure : reporter.failed()) {
        std::fprintf(stderr, "%s: failed: %s\n", program.c_str(), failure.c_str());
    }
    return reporter.failed().empty() ? 0 : 1;
}

}  // namespace bench
