// Many screens saving new jobs into one day file at once: processes (fork), each with its own
// office, each saving its jobs one after the other as the job screen does.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/job_data_file.h"
#include "core/office_lock.h"
#include "core/shared_saves.h"
#include "tests/core/data_dir.h"

namespace {

constexpr const char* kDayFile = "05-01-95.KRV";

// The job screen p saves as its i-th: every field tells whose it is.
core::JobRecord jobOf(int p, int i) {
    core::JobRecord rec;
    const std::string who = "SCREEN " + std::to_string(p) + " JOB " + std::to_string(i);
    rec.ClientName = who;
    rec.DestName = "DEST " + std::to_string(p * 1000 + i);
    rec.Caller = "CALLER " + std::to_string(i);
    rec.Memo = who + " MEMO";
    rec.POD = std::string(37, static_cast<char>('A' + p % 26));
    rec.TotalCharge = std::to_string(i) + ".50";
    rec.ClientNumber = static_cast<std::int16_t>(p + 1);
    rec.BillingFrequency = static_cast<std::int16_t>(1 + i % 3);
    return rec;
}

// Saves count jobs as screen p; writes the job numbers it got, 16 bits each, to out.
[[noreturn]] void saveAsScreen(const std::filesystem::path& dir, int p, int count, int out) {
    int status = 0;
    try {
        core::Office office(dir);
        core::setOffice(&office);
        core::JobDataFile file;
        file.open(kDayFile);
        for (int i = 0; i < count; ++i) {
            const core::SaveOutcome saved = core::saveNewRecord<core::JobRecord>(
                file, jobOf(p, i), [](core::JobDataFile& f) { return f.count() + 1; });
            const auto n = static_cast<std::int16_t>(
                saved.result == core::SaveResult::Saved ? saved.number : 0);
            if (::write(out, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
                status = 3;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screen %d: %s\n", p, e.what());
        status = 2;
    }
    ::_exit(status);
}

TEST(ConcurrentSaves, SixteenScreensSaveTwoHundredJobsEachIntoOneDayFile) {
    constexpr int kScreens = 16;
    constexpr int kJobs = 200;
    korvtest::DataDir dir;  // the day's file made by whichever screen comes first

    std::vector<std::pair<pid_t, int>> children;
    for (int p = 0; p < kScreens; ++p) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveAsScreen(dir.path(), p, kJobs, fds[1]);
        }
        ::close(fds[1]);
        children.emplace_back(pid, fds[0]);
    }
    // Each screen's numbers, in the order it got them.
    std::vector<std::vector<int>> numbers(kScreens);
    for (int p = 0; p < kScreens; ++p) {
        const auto [pid, fd] = children[static_cast<std::size_t>(p)];
        std::int16_t n = 0;
        while (::read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
            numbers[static_cast<std::size_t>(p)].push_back(n);
        }
        ::close(fd);
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "screen " << p;
    }

    const std::string bytes = dir.read(kDayFile);
    ASSERT_EQ(bytes.size(), std::size_t{kScreens} * kJobs * core::JobRecord::kSize);
    std::set<int> given;
    for (int p = 0; p < kScreens; ++p) {
        const std::vector<int>& mine = numbers[static_cast<std::size_t>(p)];
        ASSERT_EQ(mine.size(), std::size_t{kJobs}) << "screen " << p;
        for (int i = 0; i < kJobs; ++i) {
            const int n = mine[static_cast<std::size_t>(i)];
            ASSERT_GE(n, 1);
            EXPECT_TRUE(given.insert(n).second) << "job " << n << " given twice";
            if (i > 0) {
                EXPECT_GT(n, mine[static_cast<std::size_t>(i) - 1]);
            }
            // The record under that number is the job, byte for byte.
            const core::JobRecord::Bytes want = jobOf(p, i).toBytes();
            const std::size_t at = static_cast<std::size_t>(n - 1) * core::JobRecord::kSize;
            EXPECT_EQ(std::memcmp(bytes.data() + at, want.data(), want.size()), 0)
                << "job " << n << " of screen " << p;
        }
    }
    EXPECT_EQ(given.size(), std::size_t{kScreens} * kJobs);
    EXPECT_EQ(*given.begin(), 1);
    EXPECT_EQ(*given.rbegin(), kScreens * kJobs);
}

}  // namespace
