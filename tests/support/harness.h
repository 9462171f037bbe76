// Drives the program (or a single form) on a virtual console, as the operator would.
//
// The program runs on its own thread. Whenever it waits for input and no scripted input is
// left it stops and hands control to the test; the test reads the screen, the dialogs, the
// tones and the printers, then types, presses or clicks, which lets the program run until it
// waits again. Only one of the two threads runs at any time.
//
//   korvtest::Harness h;
//   h.start([] { tk::form<Korv2>().Show(); tk::run(); });
//   h.type("3");
//   h.press(dos::key::Enter);
//   EXPECT_EQ(h.lastMessage().text, "Invalid client number");
//   h.press(dos::key::Enter);
//
// Each harness has a temporary data directory that is the working directory of the DOS
// machine (dos::files()) with the printers writing into it, a fixed date, and a fresh toolkit.
// When the test ends the program thread is unwound and every form is forgotten.
#pragma once

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "dos/clock.h"
#include "dos/console.h"
#include "dos/devices.h"
#include "dos/filesystem.h"
#include "dos/printer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/application.h"
#include "toolkit/form_registry.h"
#include "toolkit/msgbox.h"

namespace korvtest {

// A beep: 100 Hz for one clock tick.
inline const dos::VirtualConsole::Tone kBeep{100, dos::kTickMs};

// The DOS machine of one test: a TempDir as C:\...\ current directory, printers with file
// targets inside it (LPT1.PRN ...), and a fixed clock. Installed on construction, removed on
// destruction. Harness makes one; tests without the event loop can use it alone.
class Machine {
  public:
    explicit Machine(dos::DateTime today = {1995, 5, 1, 9, 30, 0});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    TempDir& dir() { return dir_; }
    dos::FileSystem& files() { return *files_; }
    dos::Printers& printers() { return *printers_; }
    const dos::DeviceConfig& config() const { return config_; }
    void setToday(dos::DateTime t);
    // Replaces the drive map and ports (e.g. an A: drive in another TempDir).
    void configure(dos::DeviceConfig config);

  private:
    TempDir dir_;
    dos::DeviceConfig config_;
    std::unique_ptr<dos::FileSystem> files_;
    std::unique_ptr<dos::Printers> printers_;
};

class Harness {
  public:
    explicit Harness(dos::DateTime today = {1995, 5, 1, 9, 30, 0});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs program on the program thread until it waits for input or ends.
    void start(std::function<void()> program);
    // Shows one form (modeless) and runs the event loop: start([] { f.Show(); tk::run(); }).
    template <class F>
    void show();

    // Input. Each call lets the program run until it waits again.
    void type(std::string_view text);  // one key per character
    void press(int key);
    void press(std::initializer_list<int> keys);
    void click(int row, int col);  // screen row and column, from 1
    void doubleClick(int row, int col);
    // Runs fn on the program thread (between two events), e.g. to call a form's routine.
    void run(std::function<void()> fn);

    // The screen as the operator sees it: 25 lines (trailing blanks trimmed), rows from 1.
    std::string screenText() const;
    std::string row(int n) const;  // 80 characters
    // Whether text shows anywhere on the screen.
    bool shows(std::string_view text) const;
    // The first place (row, column from 1) at or below fromRow where text shows, or {0, 0}.
    std::pair<int, int> find(std::string_view text, int fromRow = 1) const;
    // A click (or double-click) on the first character of text as it shows on the screen; a
    // failed expectation when it does not show.
    void clickText(std::string_view text, int fromRow = 1);
    void doubleClickText(std::string_view text, int fromRow = 1);
    dos::Cell cell(int row, int col) const;
    // A part of the screen as one picture: its rows (screen rows and columns from 1), each in
    // UTF-8 with trailing blanks dropped, one line each. For whole-window checks.
    std::string picture(int top, int left, int height, int width) const;
    // The screen cells a form covers, as a picture.
    std::string picture(const tk::Form& form) const;
    int cursorRow() const;
    int cursorCol() const;

    // Every message box and input box so far, answered or open.
    const std::vector<tk::Dialog>& messages() const { return dialogs_; }
    // The last one (a failed expectation and an empty Dialog when there was none).
    tk::Dialog lastMessage() const;
    // The dialog open now.
    std::optional<tk::Dialog> openMessage() const;
    void clearMessages() { dialogs_.clear(); }

    const std::vector<dos::VirtualConsole::Tone>& tones() const;
    void clearTones();
    // Bytes printed on a port since the start.
    std::string printed(std::string_view port) const;

    // Whether the program thread is still running (has not returned).
    bool running() const { return !finished_; }
    dos::VirtualConsole& console() { return console_; }
    Machine& machine() { return machine_; }
    TempDir& dir() { return machine_.dir(); }

  private:
    struct Stop {};  // thrown from the idle hook to unwind the program thread

    void onIdle();                 // program thread
    void resumeAndWait();          // test thread
    void rethrowProgramFailure();  // test thread
    void stop();

    Machine machine_;
    dos::VirtualConsole console_;
    std::vector<tk::Dialog> dialogs_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool programTurn_ = false;
    bool finished_ = true;
    bool stopping_ = false;
    bool started_ = false;
    std::exception_ptr failure_;
    std::function<void()> call_;  // run(fn) hands fn to the program thread here
    std::thread thread_;
};

template <class F>
void Harness::show() {
    start([] {
        tk::form<F>().Show();
        tk::run();
    });
}

}  // namespace korvtest
