// Drawing and waiting helpers of the installer on the program's console. Colours are text-mode
// colour numbers; a foreground of 16 or more blinks (16 + colour).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace placo {

// Text at a position of the page being written.
void Print(int row, int col, std::string_view cp437, int fg, int bg);
// count copies of one character from a position on one row.
void Repeat(int row, int col, std::uint8_t ch, int count, int fg, int bg);
// count blank cells.
void Blank(int row, int col, int count, int fg, int bg);
// One character.
void Put(int row, int col, std::uint8_t ch, int fg, int bg);
// Fills a rectangle with one character.
void FillBlock(int top, int left, int bottom, int right, std::uint8_t ch, int fg, int bg);
// Text typed at the cursor, console style (wraps, scrolls the scroll region).
void Type(std::string_view cp437, int fg, int bg);

// A short pause for animation: the screen is presented, then (on the terminal) time passes;
// on the virtual console no time passes.
void Pause(int ms);
// A tone of one clock tick.
void Tone(int hz);
// The console bell.
void Bell();

// Waits for one key.
int WaitKey();
// Waits up to ms milliseconds for a key; nullopt when none came.
std::optional<int> WaitKeyFor(int ms);

// Upper-case of a key that is an ASCII letter; other keys unchanged.
int UpperKey(int key);

}  // namespace placo
