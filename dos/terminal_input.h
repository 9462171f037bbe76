// Turning what a terminal sends into the console's key codes and mouse events: the decoding of
// Alt keys (ESC + key, or the 8-bit meta byte), UTF-8 and 8-bit text into CP437 bytes, the curses
// key codes of the extended keys, and our own click and double-click timing.
#pragma once

#include <optional>
#include <utility>

#include "dos/event.h"
#include "dos/terminal_charset.h"

namespace dos::terminal {

// Raw input codes as wgetch gives them: bytes 0-255 and the curses KEY_ codes.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // The next code when it follows at once (it belongs to the same key press), else nullopt.
    virtual std::optional<int> next() = 0;
    // Puts a code back; the next call of next() or of the reader returns it first.
    virtual void unget(int code) = 0;
};

// The key that the code first starts, reading the codes that belong to it from source.
// nullopt when the input is no key of ours (an unknown escape sequence, a character outside
// CP437). The terminal sends text in charset: UTF-8 sequences, or in a one-byte set bytes of
// 128 and more that are its characters; a byte of 128 or more that is no character (none in
// plain ASCII) is a meta key, Alt with the key of its low seven bits.
std::optional<int> decodeKey(int first, InputSource& source, const Charset& charset);

// The console key of a curses KEY_ code, or nullopt for one we do not use.
std::optional<int> cursesKey(int code);

// The cell of the 80 x 25 design under the 0-based screen position (y, x), when the design's
// top left corner is at screen position (top, left); nullopt outside the design.
std::optional<std::pair<int, int>> designCell(int y, int x, int top, int left);

// Presses and releases of the left button into MouseDown, Click and DoubleClick. A release
// on the cell of the press is a click; a click within kDoubleClickMs of the previous click,
// on the same cell, is a DoubleClick instead.
class ClickTracker {
  public:
    static constexpr long long kDoubleClickMs = 400;

    Event press(int row, int col, long long ms);
    std::optional<Event> release(int row, int col, long long ms);
    void reset();

  private:
    struct Mark {
        int row, col;
        long long ms;
    };
    std::optional<Mark> down_;
    std::optional<Mark> lastClick_;
};

}  // namespace dos::terminal
