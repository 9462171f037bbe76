// A print run of 500 one-page invoices (54 lines of 80 columns each, a sheet end after each)
// to a pdf: port and to a file: port in the same run, and a large-block sequential read of
// the bytes printed. After the runs the PDF time is printed as a ratio to the file port (and
// both to the read). The PDF run must make one file of 500 pages.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "dos/pdf_document.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 500;
constexpr int kLinesPerInvoice = 54;

// The lines of one invoice: a header, job lines with amounts, the footer on lines 53 and 54.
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
    BenchDir() {
        for (int n = 0; n < kPages; ++n) {
            invoices_.push_back(invoiceLines(1000 + n));
        }
    }
    const fs::path& path() const { return dir_.path(); }
    const std::vector<std::vector<std::string>>& invoices() const { return invoices_; }

  private:
    bench::DataDir dir_;
    std::vector<std::vector<std::string>> invoices_;
};

BenchDir& benchDir() {
    static BenchDir dir;
    return dir;
}

void printRun(dos::Printers& p) {
    for (const auto& invoice : benchDir().invoices()) {
        for (const std::string& line : invoice) {
            p.printLine(line);
        }
        p.endSheet();
    }
    p.endDoc();
}

dos::Printers portTo(const std::string& target) {
    dos::DeviceConfig c = dos::DeviceConfig::defaults("");
    c.lpt[0] = target;
    return dos::Printers(c, benchDir().path().string());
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
    for (auto _ : state) {
        dos::Printers p = portTo("pdf:pdf-out");
        printRun(p);
        state.PauseTiming();
        if (!last.empty()) {
            fs::remove(last);
        }
        last = p.lastPdf();
        state.ResumeTiming();
    }
    std::error_code ec;
    state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(last, ec));
    const int pages = pdfPages(last);
    if (pages >= 0) {
        state.counters["pdf_pages"] = pages;
        if (pages != kPages) {
            state.SkipWithError("the PDF does not hold one page per invoice");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

void FilePort(benchmark::State& state) {
    const fs::path out = benchDir().path() / "LPT1.PRN";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(out);
        state.ResumeTiming();
        dos::Printers p = portTo("file:LPT1.PRN feed=tray");
        printRun(p);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

// The physical limit: the printed bytes read back in large blocks.
void BaselineRead(benchmark::State& state) {
    const fs::path out = benchDir().path() / "baseline.prn";
    {
        dos::Printers p = portTo("file:baseline.prn feed=tray");
        printRun(p);
    }
    bench::sequentialReadLoop(state, {out});
}

BENCHMARK(BaselineRead)->Unit(benchmark::kMillisecond);
BENCHMARK(FilePort)->Unit(benchmark::kMillisecond);
BENCHMARK(PdfPort)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter({{std::to_string(kPages) + " invoices: pdf: port / file: port",
                                    {{"PdfPort", "FilePort", "5 or less"}}},
                                   {"The same to a sequential read of the printed bytes",
                                    {{"PdfPort", "BaselineRead"}, {"FilePort", "BaselineRead"}}}});
    return bench::runWithRatios(argc, argv, reporter);
}
