// The console's 16 colours on a curses terminal: colour pairs made as they are needed, bright
// backgrounds where the terminal has 16 colours, bold for bright foregrounds where it has 8.
#pragma once

#include <array>

namespace dos::terminal {

class ColourPairs {
  public:
    // Reads what the terminal offers; call after start_color().
    void start();
    bool sixteen() const { return sixteen_; }
    // The curses pair and attributes (A_BOLD on 8-colour terminals, A_BLINK,
    // A_REVERSE for a coloured background on a terminal without colours) of a cell's colours.
    short pair(int fg, int bg);
    unsigned long attributes(int fg, int bg, bool blink) const;

  private:
    bool colours_ = false;
    bool sixteen_ = false;
    int maxPairs_ = 0;
    short next_ = 1;
    std::array<short, 256> pairs_{};  // by the (fg, bg) of the terminal; -1 not made yet
};

}  // namespace dos::terminal
