// The console in memory, driven by a script of events, for tests.
#pragma once

#include <functional>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "dos/console.h"

namespace dos {

// Thrown by the virtual console when a program waits for input that the script does not hold.
class ScriptExhausted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class VirtualConsole : public Console {
  public:
    struct Tone {
        int hz;
        int ms;
        friend bool operator==(const Tone&, const Tone&) = default;
    };

    explicit VirtualConsole(int pages = 1);

    // The script. All push functions may be called from another thread while the program
    // waits (for instance from onIdle's partner thread).
    void pushKey(int key);
    void pushKeys(std::initializer_list<int> keys);
    void pushText(std::string_view cp437);  // one key per byte
    // What the terminal delivers for a click: MouseDown, then Click on the same cell.
    void pushClick(int row, int col);
    // A whole double-click as the terminal delivers it: MouseDown, Click, MouseDown, DoubleClick.
    void pushDoubleClick(int row, int col);
    void pushEvent(const Event& e);
    std::size_t pending() const;

    // Called when the program waits and the script is empty; it may push more events.
    // When it pushes none, a wait without timeout throws ScriptExhausted.
    std::function<void()> onIdle;

    const std::vector<Tone>& tones() const { return tones_; }
    void clearTones() { tones_.clear(); }
    int presentCount() const { return presents_; }
    // Milliseconds that timed waits let pass (the virtual time spent waiting). A program that
    // keeps polling an empty script past kMaxWaitedMs stops with ScriptExhausted.
    long long waitedMs() const { return waitedMs_; }
    static constexpr long long kMaxWaitedMs = 24LL * 60 * 60 * 1000;

    void present() override;
    std::optional<Event> waitEvent(std::optional<std::chrono::milliseconds> timeout) override;
    void tone(int hz, int ms) override;

  private:
    std::optional<Event> takeEvent();

    mutable std::mutex mutex_;  // guards queue_ and next_
    std::vector<Event> queue_;
    std::size_t next_ = 0;
    std::vector<Tone> tones_;
    int presents_ = 0;
    long long waitedMs_ = 0;
};

}  // namespace dos
