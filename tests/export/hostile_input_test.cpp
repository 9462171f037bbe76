// korvane-export, the real program, on inputs that are not data files: devices, FIFOs with no
// writer, huge sparse files. Each run has a time limit of the test's own (a FIFO must be
// refused, not waited on), and its memory is measured.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/export/fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using korvtest::readHost;
using korvtest::TempDir;

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when it had to be killed
    std::string err;
    long maxRssKb = 0;
};

std::string program() {
    const char* build = std::getenv("KORV_BUILD_DIR");
    return std::string(build != nullptr ? build : ".") + "/export/korvane-export";
}

// Outside ctest (the test program run alone, as another user on a copy of it) the program may
// not lie beside the tests: then these tests have nothing to run. Under ctest it must be there.
#define REQUIRE_PROGRAM()                                                                     \
    if (std::getenv("KORV_BUILD_DIR") == nullptr && ::access(program().c_str(), X_OK) != 0) { \
        GTEST_SKIP() << "korvane-export is not built beside this test program";               \
    }

// Runs korvane-export in dir with stdout to out and stderr to a file; kills it after the limit.
ProgramRun runProgram(const std::vector<std::string>& args, const TempDir& dir,
                      const std::string& out = "/dev/null", int seconds = 60) {
    const std::string errFile = (dir / "stderr.txt").string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::chdir(dir.path().c_str());
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        std::string name = program();
        argv.push_back(name.data());
        std::vector<std::string> copies(args);
        for (std::string& a : copies) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(name.c_str(), argv.data());
        std::_Exit(127);
    }
    ProgramRun r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int wstatus = 0;
    struct rusage usage {};
    for (;;) {
        const pid_t done = ::wait4(child, &wstatus, WNOHANG, &usage);
        if (done == child) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::wait4(child, &wstatus, 0, &usage);
            ADD_FAILURE() << "korvane-export did not end within " << seconds << " s";
            r.err = readHost(errFile);
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.err = readHost(errFile);
    r.maxRssKb = usage.ru_maxrss;
    return r;
}

void makeSparse(const std::filesystem::path& p, off_t size) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST(ExportHostileInput, WhatIsNotARegularFileIsRefusedAtOnce) {
    REQUIRE_PROGRAM();
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "05-01-95.KRV").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "BILLING.RPT").c_str(), 0600), 0);
    dir.write("CLIENT.DAT", exporttest::client("ACME", "1", 1));
    ASSERT_EQ(::mkfifo((dir / "out.csv").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string errHas;
    };
    const std::vector<Case> cases = {
        {{"jobs", "/dev/zero"}, "/dev/zero: not a regular file"},
        {{"clients", "/dev/zero"}, "/dev/zero: not a regular file"},
        {{"billing", "/dev/urandom"}, "/dev/urandom: not a regular file"},
        {{"jobs", "05-01-95.KRV"}, "05-01-95.KRV: not a regular file"},
        {{"invoices"}, "BILLING.RPT: not a regular file"},
        {{"jobs", "/dev/null"}, "/dev/null: not a regular file"},
        {{"clients", "-o", "out.csv"}, "out.csv: not a regular file"},
        {{"--sqlite", "office.db", "jobs", "05-01-95.KRV"}, "05-01-95.KRV: not a regular file"},
        {{"--sqlite", "out.csv", "clients"}, "out.csv: not a regular file"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runProgram(c.args, dir, "/dev/null", 20);
        EXPECT_EQ(r.status, 1) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    }
}

TEST(ExportHostileInput, HugeSparseFilesAreReadInBlocks) {
    REQUIRE_PROGRAM();
    TempDir dir;
    // A 3 GB day file: korvane reads its first 32766 records; the rest is never read.
    makeSparse(dir / "05-01-95.KRV", off_t{3} << 30);
    // A work file of half a gigabyte of NUL bytes: one endless item, read a block at a time.
    makeSparse(dir / "BILLING.TMP", off_t{1} << 29);
    const ProgramRun jobs = runProgram({"jobs", "05-01-95.KRV"}, dir, (dir / "jobs.csv").string());
    EXPECT_EQ(jobs.status, 0) << jobs.err;
    EXPECT_NE(jobs.err.find("32766 records, the last 3207594816 bytes left out"), std::string::npos)
        << jobs.err;
    EXPECT_LT(jobs.maxRssKb, 200 * 1024);
    const ProgramRun billing = runProgram({"billing"}, dir);
    EXPECT_EQ(billing.status, 0) << billing.err;
    EXPECT_LT(billing.maxRssKb, 200 * 1024);
}

}  // namespace
