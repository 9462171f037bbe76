// Synced saves of new jobs into one day file by 1, 4 and 16 screens (processes) at once, each
// save numbered under the file's lock as the job screen does. The figure is the time per save
// (the run's wall time over all saves of all screens); each is printed beside one screen alone
// measured in the same run, as a ratio (aim: 16 screens within 2 times one screen per save).
// The day file lies where bench_support.h makes the benchmarks' files, so that the syncs
// reach that disk.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/job_data_file.h"
#include "core/job_record.h"
#include "core/office_lock.h"
#include "core/shared_saves.h"

namespace {

constexpr int kSavesPerScreen = 40;
constexpr const char* kDayFile = "05-01-95.KRV";

core::JobRecord jobOf(int screen, int i) {
    core::JobRecord rec;
    rec.ClientName = "SCREEN " + std::to_string(screen);
    rec.DestName = "DEST " + std::to_string(i);
    rec.Caller = "SMITH";
    rec.TotalCharge = "32.50";
    rec.ClientNumber = static_cast<std::int16_t>(screen + 1);
    rec.BillingFrequency = 1;
    return rec;
}

// One screen: its own office and channel, kSavesPerScreen saves, then the end of the process.
[[noreturn]] void screen(const std::filesystem::path& dir, int index) {
    int status = 0;
    try {
        core::Office office(dir);
        core::setOffice(&office);
        core::JobDataFile file;
        file.open(kDayFile);
        for (int i = 0; i < kSavesPerScreen; ++i) {
            const core::SaveOutcome saved = core::saveNewRecord<core::JobRecord>(
                file, jobOf(index, i), [](core::JobDataFile& f) { return f.count() + 1; });
            if (saved.result != core::SaveResult::Saved) {
                status = 1;
            }
        }
    } catch (...) {
        status = 2;
    }
    ::_exit(status);
}

void SavesBy(benchmark::State& state) {
    const int screens = static_cast<int>(state.range(0));
    const bench::DataDir dir;
    for (auto _ : state) {
        std::filesystem::remove(dir.path() / kDayFile);
        const auto start = std::chrono::steady_clock::now();
        std::vector<pid_t> children;
        for (int s = 0; s < screens; ++s) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                screen(dir.path(), s);
            }
            children.push_back(pid);
        }
        bool failed = false;
        for (pid_t pid : children) {
            int status = -1;
            ::waitpid(pid, &status, 0);
            failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (failed || std::filesystem::file_size(dir.path() / kDayFile) !=
                          std::uintmax_t{416} * kSavesPerScreen * static_cast<unsigned>(screens)) {
            state.SkipWithError("a screen's saves failed");
            break;
        }
        state.SetIterationTime(took.count() / (kSavesPerScreen * screens));
    }
    state.SetItemsProcessed(state.iterations() * kSavesPerScreen * screens);
}

BENCHMARK(SavesBy)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Iterations(5)->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter({{"Time per synced save, several screens against one alone",
                                    {{"SavesBy/4/iterations:5/manual_time",
                                      "SavesBy/1/iterations:5/manual_time", "2 or less"},
                                     {"SavesBy/16/iterations:5/manual_time",
                                      "SavesBy/1/iterations:5/manual_time", "2 or less"}}}});
    return bench::runWithRatios(argc, argv, reporter);
}
