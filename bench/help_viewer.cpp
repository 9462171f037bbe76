// The help viewer showing a section that holds one very long line (100 KB and 1 MB, as text
// with blanks and as one unbroken word), beside the floor measured in the same run: the help
// file's bytes read in one large-block sequential read into a page-aligned buffer and scanned
// for line ends.
// Each run loads the viewer's section from KORV.HLP and draws the viewer on a virtual
// console, as opening it from a Help menu does. After the runs each time is printed beside
// its floor as a ratio; a viewer that takes time in proportion to the text keeps the same
// ratio at both sizes.
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/app_state.h"
#include "dos/virtual_console.h"
#include "toolkit/render.h"
#include "toolkit/toolkit.h"
#include "utilities/help_viewer.h"

namespace {

constexpr std::size_t kSizes[] = {100'000, 1'000'000};

std::string fileName(std::size_t size, bool words) {
    return (words ? "W" : "U") + std::to_string(size / 1000) + ".HLP";
}

// A help file whose section 1 is a line of `size` bytes: words of eight letters and a blank,
// or one unbroken word.
void writeHelp(const std::filesystem::path& file, std::size_t size, bool words) {
    std::string line;
    line.reserve(size);
    while (line.size() < size) {
        line += words && line.size() % 9 == 8 ? ' ' : static_cast<char>('a' + line.size() % 26);
    }
    std::ofstream out(file, std::ios::binary);
    out << "Korvane help\r\n<1\r\n" << line << "\r\nshort line\r\n>\r\n";
}

const bench::DataDir& dataDir() {
    static const bench::DataDir dir;
    static const bool written = [] {
        for (std::size_t size : kSizes) {
            writeHelp(dir.path() / fileName(size, true), size, true);
            writeHelp(dir.path() / fileName(size, false), size, false);
        }
        return true;
    }();
    (void)written;
    return dir;
}

void View(benchmark::State& state, bool words) {
    dataDir();
    const auto size = static_cast<std::size_t>(state.range(0));
    dos::VirtualConsole console;
    dos::setConsole(&console);
    core::AppState& app = core::appState();
    app.HelpFileName = fileName(size, words);
    app.HelpTopic = 1;
    Docs& docs = tk::form<Docs>();
    for (auto _ : state) {
        docs.Form_Load();
        tk::drawForm(docs, console, true);
        docs.Text1.key(dos::key::End);  // to the end of the long line's first screen line
        docs.Text1.key(dos::key::PgDn);
        tk::drawForm(docs, console, true);
    }
    if (docs.Text1.Text().size() < size) {
        state.SkipWithError("the section was not shown");
    }
    tk::reset();
    dos::setConsole(nullptr);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Physical(benchmark::State& state, bool words) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path file = dataDir().path() / fileName(size, words);
    dos::AlignedBuffer buffer;
    std::size_t found = 0;
    for (auto _ : state) {
        found = bench::physicalSearch(file, "\n", buffer);
        benchmark::DoNotOptimize(found);
    }
    if (found != 5) {
        state.SkipWithError("unexpected number of lines");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void ViewWords(benchmark::State& state) {
    View(state, true);
}
void ViewUnbroken(benchmark::State& state) {
    View(state, false);
}
void PhysicalWords(benchmark::State& state) {
    Physical(state, true);
}
void PhysicalUnbroken(benchmark::State& state) {
    Physical(state, false);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (std::size_t size : kSizes) {
        b->Arg(static_cast<std::int64_t>(size));
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(PhysicalWords)->Apply(sizes);
BENCHMARK(ViewWords)->Apply(sizes);
BENCHMARK(PhysicalUnbroken)->Apply(sizes);
BENCHMARK(ViewUnbroken)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* kind : {"Words", "Unbroken"}) {
        for (std::size_t size : kSizes) {
            const std::string arg = "/" + std::to_string(size);
            pairs.emplace_back(std::string("View") + kind + arg,
                               std::string("Physical") + kind + arg);
        }
    }
    bench::RatioReporter reporter(
        "Help viewer / one large-block read of the help file (the same ratio at both sizes: "
        "linear)",
        std::move(pairs));
    return bench::runWithRatios(argc, argv, reporter);
}
