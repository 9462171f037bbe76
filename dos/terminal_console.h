// The console on the real terminal.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "dos/console.h"

namespace dos {

// Whether standard input and output are terminals.
bool haveTerminal();

// The real terminal through ncursesw. Construction takes over the terminal (std::runtime_error
// when there is none, or when another TerminalConsole holds it); destruction and every
// abnormal end (signals, crashes) restore it. Only changed cells are sent.
class TerminalConsole : public Console {
  public:
    TerminalConsole(bool sound, int pages = 1);
    ~TerminalConsole() override;

    void present() override;
    std::optional<Event> waitEvent(std::optional<std::chrono::milliseconds> timeout) override;
    void tone(int hz, int ms) override;
    void watch(int fd) override { watchFd_ = fd; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int watchFd_ = -1;
};

}  // namespace dos
