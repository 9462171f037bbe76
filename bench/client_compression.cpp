// The compression of a full CLIENT.DAT (32767 clients, every other one removed) beside its
// floor in the same run, a synced copy of the file: one large-block sequential read of it into
// a page-aligned buffer and one write of as many bytes, synced. After the runs the
// compression's time is printed as a ratio to it.
//
// The compression's figure holds all of its disk work: the read of CLIENT.DAT and the scan,
// CLIENT.OLD kept (a second name of the old file, its data synced, the directory synced), and
// the new CLIENT.DAT written, synced and renamed into place. The files are put back between
// iterations outside the timing, CLIENT.DAT synced as a save leaves it.
#include <string>

#include "bench/bench_support.h"
#include "clients/compression.h"
#include "core/client_record.h"
#include "dos/basic.h"

namespace {

constexpr int kClients = 32767;
constexpr int kKept = (kClients + 1) / 2;  // the odd numbers

class BenchFiles {
  public:
    BenchFiles() {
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
    }

    // CLIENT.DAT as generated and on the disk, as the program's every save leaves it, and no
    // CLIENT.OLD or copy.
    void restore() const {
        std::error_code ec;
        std::filesystem::remove(path("CLIENT.OLD"), ec);
        std::filesystem::remove(path("COPY.DAT"), ec);
        const int fd =
            ::open(path("CLIENT.DAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 ||
            ::write(fd, bytes_.data(), bytes_.size()) != static_cast<ssize_t>(bytes_.size()) ||
            ::fsync(fd) != 0) {
            bench::fail("CLIENT.DAT");
        }
        ::close(fd);
    }

    std::filesystem::path path(const char* name) const { return dir_.path() / name; }

  private:
    bench::DataDir dir_;
    std::string bytes_;
};

BenchFiles& benchFiles() {
    static BenchFiles files;
    return files;
}

// A synced copy: the file read and as many bytes written and synced.
void SyncedCopy(benchmark::State& state) {
    BenchFiles& files = benchFiles();
    files.restore();
    const std::filesystem::path file = files.path("CLIENT.DAT");
    bench::floorLoop(state, file.parent_path(), [&] {
        return bench::Floor{{file}, {{bench::sizeOf(file), true}}, 0};
    });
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

BENCHMARK(SyncedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(Compress)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter(
        {{"Compression of CLIENT.DAT (32767 records, every other vacant)",
          {{"Compress", "SyncedCopy", "1.5 or less", false, "(a synced copy of the file)"}}}});
    return bench::runWithRatios(argc, argv, reporter);
}
