// A placo run on the virtual console with temporary directories mapped as drives: C: holds the
// origin directory C:\SETUP, D: is a second drive, E: is mapped to a directory that does not
// exist (a drive without a disk).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/filesystem.h"
#include "dos/virtual_console.h"
#include "installer/run.h"

namespace placo::test {

// The virtual console, with a look at the screen each time the program presents it (the
// installer presents the screen at each step of its animations).
class WatchedConsole : public dos::VirtualConsole {
  public:
    using dos::VirtualConsole::VirtualConsole;
    std::function<void()> onPresent;
    void present() override {
        dos::VirtualConsole::present();
        if (onPresent) {
            onPresent();
        }
    }
};

class PlacoTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the file system again (after changing the PATH or the drives).
    void remount();
    void setDosPath(std::string dosPath) {
        dosPath_ = std::move(dosPath);
        remount();
    }

    // Host path of a place under the temporary root ("c/SETUP/A.EXE").
    std::filesystem::path host(std::string_view rel) const { return root_ / rel; }
    void writeFile(std::string_view rel, std::string_view bytes) const;
    std::string readFile(std::string_view rel) const;
    bool hostExists(std::string_view rel) const { return std::filesystem::exists(host(rel)); }

    // placoset.cfg in the origin, lines joined with CR LF.
    void writeConfig(std::initializer_list<std::string_view> lines) const;
    // A configuration of the given mode and files, each file created in the origin.
    void writeInstallation(std::string_view mode, std::vector<std::string> files,
                           std::string_view runtime = "N", std::string_view addToPath = "N",
                           std::string_view defaultDir = "C:\\PROG");

    RunResult run(std::string_view tail = "") { return placo::Run(tail); }

    // Text of a page at a row from a column.
    std::string text(int page, int row, int col, std::size_t length) const {
        return con_.rowText(page, row).substr(static_cast<std::size_t>(col - 1), length);
    }
    // Whether the text stands at a row and column of a page in fg on bg.
    ::testing::AssertionResult shows(int page, int row, int col, std::string_view s, int fg, int bg,
                                     bool blink = false) const;
    static ::testing::AssertionResult showsOn(const dos::Console& con, int page, int row, int col,
                                              std::string_view s, int fg, int bg,
                                              bool blink = false);
    void keys(std::string_view cp437) { con_.pushText(cp437); }
    // When the program next waits with no keys left, look() sees the screen and then the keys
    // are typed. Stages run in the order they were added.
    void stage(std::function<void()> look, std::vector<int> next = {});
    void stage(std::function<void()> look, std::string_view next) {
        stage(std::move(look), std::vector<int>(next.begin(), next.end()));
    }
    void key(int k) { con_.pushKey(k); }

    WatchedConsole con_{2};
    std::filesystem::path root_;
    std::string dosPath_ = "C:\\DOS;C:\\WINDOWS";
    std::unique_ptr<dos::FileSystem> files_;

  private:
    struct Stage {
        std::function<void()> look;
        std::vector<int> keys;
    };
    std::deque<Stage> stages_;
};

}  // namespace placo::test
