// A print run of 500 invoices (sheets of 54 lines of 80 columns each, a sheet end after each)
// to a pdf: port and to a file: port in the same run, and the floor of the file port: one
// plain write of the bytes it printed. Two runs: invoices of one sheet each (500 pages), and
// a full billing run's invoices of 57 sheets each (28,500 pages, as a month of 32,000 jobs a
// day prints). After the runs the PDF time is printed as a ratio to the file port (and the
// file port to its floor). The PDF run must make one file of one page per sheet.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "dos/pdf_document.h"

namespace {

namespace fs = std::filesystem;

const int kInvoices = bench::scaled(500, 20);
// Sheets per invoice of the two runs.
const std::int64_t kOneSheet = 1;
const std::int64_t kFullRun = bench::scaled(57, 3);

// The lines of one sheet of an invoice: a header, job lines with amounts, the footer on lines
// 53 and 54.
std::vector<std::string> invoiceLines(int number) {
    std::vector<std::string> lines;
    const auto pad = [](std::string s) {
        s.resize(80, ' ');
        return s;
    };
    lines.push_back(pad("\xFE\xFE\xFE  ACME COURIERS OF PORTSIDE  \xFE\xFE\xFE"));
    lines.push_back(pad("    Invoice # " + std::to_string(number) + "        Date: 12-20-26"));
    for (int i = 3; i <= 17; ++i) {
        lines.push_back(pad("    HEADER LINE " + std::to_string(i) + "  Caf\x82 M\x81nchen"));
    }
    for (int j = 1; j <= 35; ++j) {
        const int job = number * 35 + j;  // every job line of the run is a different one
        lines.push_back(pad("   12-" + std::to_string(j % 28 + 1) + "-26  Tracer #" +
                            std::to_string(job) + "  " + std::to_string(job % 997) +
                            " MAIN STREET TO 45 HARBOUR ROAD      $" + std::to_string(job % 300) +
                            "." + std::to_string(10 + job % 90)));
    }
    lines.push_back(pad("   " + std::string(72, '-')));
    lines.push_back(
        pad("                                                         Total Charges: "
            "$4321.75"));
    return lines;
}

// The data directory of the benchmark with the invoices' lines.
class BenchDir {
  public:
    // Different sheets enough that no two pages of a one-sheet run are the same; a full run
    // prints them over again.
    static constexpr int kDifferentSheets = 2000;

    BenchDir() {
        for (int n = 0; n < kDifferentSheets; ++n) {
            sheets_.push_back(invoiceLines(1000 + n));
        }
    }
    const fs::path& path() const { return dir_.path(); }
    const std::vector<std::string>& sheet(std::int64_t n) const {
        return sheets_[static_cast<std::size_t>(n % kDifferentSheets)];
    }

  private:
    bench::DataDir dir_;
    std::vector<std::vector<std::string>> sheets_;
};

BenchDir& benchDir() {
    static BenchDir dir;
    return dir;
}

// A print run of as many sheets as the benchmark's argument gives each invoice.
std::int64_t printRun(dos::Printers& p, const benchmark::State& state) {
    const std::int64_t sheets = kInvoices * state.range(0);
    for (std::int64_t n = 0; n < sheets; ++n) {
        for (const std::string& line : benchDir().sheet(n)) {
            p.printLine(line);
        }
        p.endSheet();
    }
    p.endDoc();
    return sheets;
}

// The printers of the run, keeping nothing of what they print (as in the program).
std::unique_ptr<dos::Printers> portTo(const std::string& target) {
    dos::DeviceConfig c = dos::DeviceConfig::defaults("");
    c.lpt[0] = target;
    auto p = std::make_unique<dos::Printers>(c, benchDir().path().string());
    p->setKeepPrinted(false);
    return p;
}

int pdfPages(const std::string& file) {
    const std::string command = "pdfinfo '" + file + "' 2>/dev/null";
    std::FILE* f = ::popen(command.c_str(), "r");
    if (f == nullptr) {
        return -1;
    }
    std::string out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
    }
    ::pclose(f);
    const auto at = out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

void PdfPort(benchmark::State& state) {
    dos::PdfDocument::install();
    if (dos::PdfDocument::fontFile().empty()) {
        state.SkipWithError("no DejaVu Sans Mono (fonts-dejavu-core)");
        return;
    }
    std::string last;
    std::int64_t sheets = 0;
    for (auto _ : state) {
        const auto p = portTo("pdf:pdf-out");
        sheets = printRun(*p, state);
        state.PauseTiming();
        if (!last.empty()) {
            fs::remove(last);
        }
        last = p->lastPdf();
        state.ResumeTiming();
    }
    state.counters["pdf_bytes"] = static_cast<double>(bench::sizeOf(last));
    const int pages = pdfPages(last);
    state.counters["pdf_pages"] = pages;
    if (pages != sheets) {
        state.SkipWithError("the PDF does not hold one page per sheet");
    }
    fs::remove(last);
    state.SetItemsProcessed(state.iterations() * sheets);
}

const fs::path& printedFile() {
    static const fs::path file = benchDir().path() / "LPT1.PRN";
    return file;
}

void FilePort(benchmark::State& state) {
    std::int64_t sheets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(printedFile());
        state.ResumeTiming();
        const auto p = portTo("file:LPT1.PRN feed=tray");
        sheets = printRun(*p, state);
    }
    state.SetItemsProcessed(state.iterations() * sheets);
}

// The bytes a file port prints in a run of this many sheets an invoice, from one run made
// before the floor is timed (whichever benchmark comes first).
std::uintmax_t printedBytes(const benchmark::State& state) {
    static std::map<std::int64_t, std::uintmax_t> bytes;
    const auto [it, added] = bytes.try_emplace(state.range(0), 0);
    if (added) {
        fs::remove(printedFile());
        printRun(*portTo("file:LPT1.PRN feed=tray"), state);
        it->second = bench::sizeOf(printedFile());
    }
    return it->second;
}

// The floor of the file port: the bytes it printed written once.
void Floor(benchmark::State& state) {
    const std::uintmax_t printed = printedBytes(state);
    if (printed == 0) {
        state.SkipWithError("the file port printed nothing");
        return;
    }
    bench::floorLoop(state, benchDir().path(), [&] { return bench::Floor{{}, {{printed}}, 0}; });
}

// Each size's file port, its floor and the PDF.
BENCHMARK(FilePort)->Arg(kOneSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Arg(kOneSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(PdfPort)->Arg(kOneSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(FilePort)->Arg(kFullRun)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Arg(kFullRun)->Unit(benchmark::kMillisecond);
BENCHMARK(PdfPort)->Arg(kFullRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::RatioGroup> groups;
    for (const auto& [sheets, what] :
         {std::pair{kOneSheet, "one sheet"}, std::pair{kFullRun, "a full run's sheets"}}) {
        const std::string arg = "/" + std::to_string(sheets);
        groups.push_back(
            {std::to_string(kInvoices) + " invoices of " + what +
                 ": pdf: port / file: port; file: port / a write of its bytes",
             // The aim is a full run's: a short run is mostly the PDF's own
             // sync and rename, which a file port does not make.
             {{"PdfPort" + arg, "FilePort" + arg, sheets == kFullRun ? "3 or less" : ""},
              {"FilePort" + arg, "Floor" + arg}}});
    }
    bench::RatioReporter reporter(std::move(groups));
    return bench::runWithRatios(argc, argv, reporter);
}
