// The client list search over a full CLIENT.DAT (32767 clients), beside the floor of the same
// search measured in the same run: the file's bytes read in large blocks into a page-aligned
// buffer and the two fields the search looks at (the name and the phone) of each client
// searched for the same string. After the runs each search's
// time is printed beside its baseline as a ratio (aim: 1.5 or less).
//
//   SearchFew:  a string three clients hold; every record is looked at.
//   SearchMany: a string exactly 500 clients hold, spread over the file: every record is
//               looked at and the 500 list lines are kept (the most the search ever holds).
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "clients/client_search.h"
#include "core/client_file.h"
#include "core/client_record.h"
#include "core/record_layout.h"

namespace {

constexpr int kClients = core::kMaxClientRecords;

void writeClients(const std::filesystem::path& file) {
    static const char* const kWords[] = {"NORTH", "SOUTH", "EASTERN", "WEST",  "CITY",
                                         "METRO", "RAPID", "GLOBAL",  "LOCAL", "PRIME"};
    std::ofstream out(file, std::ios::binary);
    for (int n = 1; n <= kClients; ++n) {
        core::ClientRecord rec;
        std::string name = std::string(kWords[n % 10]) + " " + kWords[(n / 10) % 10] + " TRADING " +
                           std::to_string(n);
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
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
}

const bench::DataDir& dataDir() {
    static const bench::DataDir dir;
    static const bool written = (writeClients(dir.path() / "CLIENT.DAT"), true);
    (void)written;
    return dir;
}

void Search(benchmark::State& state, const char* needle, std::size_t expected) {
    dataDir();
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

void Physical(benchmark::State& state, const char* needle, std::size_t expected) {
    const std::filesystem::path file = dataDir().path() / "CLIENT.DAT";
    const auto name = core::layout::fieldOf(&core::ClientRecord::Name);
    const auto phone = core::layout::fieldOf(&core::ClientRecord::Phone);
    std::size_t found = 0;
    for (auto _ : state) {
        found =
            bench::fieldSearch(file, core::ClientRecord::kSize,
                               {{name.offset, name.width}, {phone.offset, phone.width}}, needle);
        benchmark::DoNotOptimize(found);
    }
    if (found != expected) {
        state.SkipWithError("unexpected number of occurrences");
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}

void SearchFew(benchmark::State& state) {
    Search(state, "QUIXOTE", 3);
}
void SearchMany(benchmark::State& state) {
    Search(state, "HARBOUR", 500);
}
void PhysicalFew(benchmark::State& state) {
    Physical(state, "QUIXOTE", 3);
}
void PhysicalMany(benchmark::State& state) {
    Physical(state, "HARBOUR", 500);
}

BENCHMARK(PhysicalFew)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchFew)->Unit(benchmark::kMillisecond);
BENCHMARK(PhysicalMany)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchMany)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter(
        "Client search / a large-block read of CLIENT.DAT and a search of each name and phone",
        {{"SearchFew", "PhysicalFew"}, {"SearchMany", "PhysicalMany"}}, "1.5 or less");
    return bench::runWithRatios(argc, argv, reporter);
}
