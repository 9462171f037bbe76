/*
 * Translates the installer's colour numbers and key waits into calls on the current console. The
 * drawing helpers split a foreground into colour and blink, either through MakeCell or in the call
 * itself. The console is looked up on each call, so one must be set before any helper is used.
 */
#include "installer/screen.h"

#include <chrono>
#include <string>
#include <thread>

#include "dos/virtual_console.h"

namespace placo {

namespace {

dos::Cell MakeCell(std::uint8_t ch, int fg, int bg) {
    dos::Cell c;
    c.ch = ch;
    // The low four bits are the colour and 16 or more means blink: 20 becomes colour 4, blinking.
    c.fg = static_cast<std::uint8_t>(fg & 15);
    c.bg = static_cast<std::uint8_t>(bg & 15);
    c.blink = fg >= 16;
    return c;
}

}  // namespace

void Print(int row, int col, std::string_view cp437, int fg, int bg) {
    dos::console().write(row, col, cp437, fg & 15, bg & 15, fg >= 16);
}

void Repeat(int row, int col, std::uint8_t ch, int count, int fg, int bg) {
    // A count of zero would put the right edge left of the start; with column 5 and count 3 the
    // fill covers 5 to 7.
    if (count <= 0) {
        return;
    }
    dos::console().fill(row, col, row, col + count - 1, MakeCell(ch, fg, bg));
}

void Blank(int row, int col, int count, int fg, int bg) {
    Repeat(row, col, ' ', count, fg, bg);
}

void Put(int row, int col, std::uint8_t ch, int fg, int bg) {
    dos::console().put(row, col, MakeCell(ch, fg, bg));
}

void FillBlock(int top, int left, int bottom, int right, std::uint8_t ch, int fg, int bg) {
    dos::console().fill(top, left, bottom, right, MakeCell(ch, fg, bg));
}

void Type(std::string_view cp437, int fg, int bg) {
    dos::console().type(cp437, fg & 15, bg & 15, fg >= 16);
}

void Pause(int ms) {
    dos::Console& con = dos::console();
    // Presented before the virtual console returns, so each animation step is presented there too.
    con.present();
    if (dynamic_cast<dos::VirtualConsole*>(&con) != nullptr) {
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Tone(int hz) {
    dos::console().tone(hz, dos::kTickMs);
}

void Bell() {
    dos::console().beep();
}

int WaitKey() {
    // A wait may come back without a key, so it is repeated until there is one.
    for (;;) {
        if (auto k = dos::console().waitKey()) {
            return *k;
        }
    }
}

std::optional<int> WaitKeyFor(int ms) {
    return dos::console().waitKey(std::chrono::milliseconds(ms));
}

int UpperKey(int key) {
    return (key >= 'a' && key <= 'z') ? key - 32 : key;
}

}  // namespace placo
