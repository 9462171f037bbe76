// The temporary directory of one test, removed with everything in it at the end (also when a
// test left parts of it read-only).
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "dos/error.h"

namespace korvtest {

class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl =
            std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/korv-dos-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory");
        }
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // Read-only directories left by a test must not stop the clean-up.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            ::chmod(it->path().c_str(), 0700);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

    // Writes a host file (and its directories) with exactly these bytes.
    std::filesystem::path write(const std::filesystem::path& rel, std::string_view bytes) const {
        const auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    std::filesystem::path file(std::string_view name) const { return path_ / name; }
    // The bytes of a file in it ("" when missing).
    std::string read(const std::filesystem::path& rel) const;
    bool exists(const std::filesystem::path& rel) const {
        return std::filesystem::exists(path_ / rel);
    }
    std::filesystem::path mkdir(const std::filesystem::path& rel) const {
        const auto p = path_ / rel;
        std::filesystem::create_directories(p);
        return p;
    }

  private:
    std::filesystem::path path_;
};

// The bytes of a host file ("" when it cannot be read).
inline std::string readHost(const std::filesystem::path& p) {
    std::string out;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (f == nullptr) {
        return out;
    }
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
    }
    std::fclose(f);
    return out;
}

// The DOS error kind an action throws (None when it throws nothing); drive gets its letter.
template <class F>
dos::ErrorKind errorOf(F&& action, char* drive = nullptr) {
    try {
        action();
    } catch (const dos::DosError& e) {
        if (drive != nullptr) {
            *drive = e.drive();
        }
        return e.kind();
    }
    return dos::ErrorKind::None;
}

// Runs checks in a child process whose files cannot grow beyond limit bytes, as on a disk that
// is full; checks returns the bit set of the checks that failed (0: all passed).
template <class F>
void withFileSizeLimit(rlim_t limit, F checks) {
    const auto run = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {};
        rl.rlim_cur = limit;
        rl.rlim_max = limit;
        ::setrlimit(RLIMIT_FSIZE, &rl);
        std::_Exit(checks());
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// Root ignores file permissions, so tests of refused access cannot run as root.
inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

inline std::string TempDir::read(const std::filesystem::path& rel) const {
    return readHost(path_ / rel);
}

}  // namespace korvtest
