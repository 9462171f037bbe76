// The invoices of a billing run over a BILLING.TMP of 1,000,000 lines and 500 clients, run on
// the billing core directly: every question answered Yes by the benchmark (one per invoice),
// the printer a file: port in the data directory that feeds its own sheets (through the DOS
// machine's printers), beside its floor in the same run: one large-block sequential read of
// the same BILLING.TMP into a page-aligned buffer, one plain write of the bytes printed, one of
// BILLING.RPT's bytes (synced), and a small synced write per invoice (the invoice number kept
// on disk). The ratio is printed after the runs, with the peak resident memory of the runs.
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "dos/printer.h"
#include "ledger/invoice_run.h"
#include "ledger/work_files.h"

namespace {

const int kLines = bench::scaled(1'000'000, 20'000);
const int kClients = bench::scaled(500, 50);

struct Office {
    bench::DataDir dir{{bench::Printer::FileFeedingItself, true}};
    std::filesystem::path tmp;

    Office() {
        static const char* const kTotals[] = {"45.50   ", "12      ", "100.00  ", "7.25    ",
                                              "18.75   ", "32      ", "60.10   ", "9.99    "};
        tmp = dir.path() / "BILLING.TMP";
        std::ofstream out(tmp, std::ios::binary);
        std::uint32_t seed = 4711;
        std::string text;
        for (int n = 0; n < kLines; ++n) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t r = seed >> 8;
            const int client = static_cast<int>(r % kClients);
            ledger::BillingEntry e;
            e.ClientName =
                dos::basic::fixedField("CLIENT " + std::to_string(client) + " FREIGHT", 30);
            e.ClientAddress = dos::basic::fixedField(std::to_string(client) + " MAIN STREET", 30);
            e.ClientCity = dos::basic::fixedField("PORTSIDE NH 03801", 30);
            e.DestName = dos::basic::fixedField("DESTINATION " + std::to_string(r % 997), 30);
            e.RefJob = dos::basic::fixedField("REF" + std::to_string(n % 32000), 13);
            e.AirlineCharge = "12.50   ";
            e.CourierCharge = "20      ";
            e.AgentCharge = "5       ";
            e.TotalCharge = kTotals[(r >> 12) % 8];
            char date[16];
            std::snprintf(date, sizeof date, "05-%02d-95", 1 + n / 32258);
            e.JobDate = date;
            e.JobNumber = 1 + n % 32258;
            text.clear();
            ledger::writeBillingEntry(text, e);
            out << text;
        }
    }
};

Office& office() {
    static Office o;
    return o;
}

// The sizes of a run's writes, from one run of the invoices made before the floor is timed
// (whichever of the two benchmarks comes first).
struct RunSizes {
    std::uintmax_t printed = 0;
    std::uintmax_t report = 0;
};
const RunSizes& runSizes();

void Floor(benchmark::State& state) {
    Office& o = office();
    const RunSizes& sizes = runSizes();
    if (sizes.printed == 0 || sizes.report == 0) {
        state.SkipWithError("the invoice run printed nothing");
        return;
    }
    bench::floorLoop(state, o.dir.path(), [&] {
        return bench::Floor{{o.tmp}, {{sizes.printed}, {sizes.report, true}}, kClients};
    });
}

// Every question answered Yes, with what was printed before it on the printer (as the
// program asks).
struct YesToAll : ledger::InvoiceQuestions {
    long long questions = 0;
    ledger::Answer printInvoiceFor(std::string_view) override {
        dos::printers().deliver();
        ++questions;
        return ledger::Answer::Yes;
    }
    void pageDone() override { dos::printers().deliver(); }
};

// The printer of LPT1, as the program's port printer drives it.
struct PortPrinter : ledger::InvoicePrinter {
    void begin() override { dos::printers().select("LPT1"); }
    bool feedsItself() const override { return dos::printers().feedsItself(); }
    void print(std::string_view text) override { dos::printers().print(text); }
    void endSheet() override { dos::printers().endSheet(); }
    void endRun() override { dos::printers().endDoc(); }
};

// The CPU time of the whole process so far, all its threads, user and system.
double processCpuSeconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const RunSizes& runSizes() {
    static const RunSizes sizes = [] {
        Office& o = office();
        YesToAll yes;
        PortPrinter printer;
        o.dir.resetPrinter();
        ledger::runInvoices(yes, printer);
        RunSizes s;
        s.printed = o.dir.printedBytes();
        s.report = bench::sizeOf(dos::files().resolve("BILLING.RPT"));
        return s;
    }();
    return sizes;
}

void Invoices(benchmark::State& state) {
    Office& o = office();
    YesToAll yes;
    PortPrinter printer;
    float invoices = 0;
    {
        // The peak resident memory counted from here (what the office's making took is not the
        // run's).
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    double threadsCpu = 0;  // the CPU time of all the run's threads, in seconds
    for (auto _ : state) {
        state.PauseTiming();
        o.dir.resetPrinter();  // what the printer kept of the last run is dropped
        const double before = processCpuSeconds();
        state.ResumeTiming();
        invoices = ledger::runInvoices(yes, printer).invoices;
        state.PauseTiming();
        threadsCpu += processCpuSeconds() - before;
        state.ResumeTiming();
    }
    const long long questions = yes.questions;
    if (invoices != static_cast<float>(kClients)) {
        state.SkipWithError("not one invoice per client");
    }
    state.counters["invoices"] = invoices;
    state.counters["all_threads_cpu_ms"] =
        1000.0 * threadsCpu / static_cast<double>(state.iterations());
    state.counters["questions"] =
        static_cast<double>(questions) / static_cast<double>(state.iterations());
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(Invoices)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter(
        {{"Invoices / a read of BILLING.TMP, a write of the printed bytes and "
          "BILLING.RPT, a sync per invoice",
          {{"Invoices", "Floor", "1.5 or less"}}}});
    return bench::runWithRatios(argc, argv, reporter, [] { runSizes(); });
}
