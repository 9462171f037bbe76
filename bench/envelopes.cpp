// The envelopes over a BILLING.TMP of 1,000,000 lines and 500 clients (one pass over the file
// for the clients and the address of each one's first line, then the 500 envelopes' lines),
// beside its floor, one large-block sequential read of the same file into a page-aligned
// buffer, in the same run; the ratio is printed after the runs.
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "billing/envelopes.h"
#include "billing/report_files.h"
#include "dos/basic.h"

namespace {

const int kLines = bench::scaled(1'000'000, 20'000);
constexpr int kClients = 500;

// The data directory with BILLING.TMP written.
struct BenchFiles {
    bench::DataDir dir;
    BenchFiles() { writeWorkFile(); }

    // The lines of a billing run over many day files: the clients' jobs mixed within each day.
    void writeWorkFile() const {
        std::ofstream out(dir.path() / "BILLING.TMP", std::ios::binary);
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
};

BenchFiles& benchFiles() {
    static BenchFiles files;
    return files;
}

void PlainRead(benchmark::State& state) {
    bench::sequentialReadLoop(state, {benchFiles().dir.path() / "BILLING.TMP"});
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

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter({{"Envelopes' pass / large-block read of BILLING.TMP",
                                    {{"Envelopes", "PlainRead", "1.5 or less"}}}});
    return bench::runWithRatios(argc, argv, reporter);
}
