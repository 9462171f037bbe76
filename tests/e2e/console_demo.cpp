// A small program on the terminal console for the end-to-end test: CP437 shades, a double
// box, the small square and coloured text; rows 24 and 25 show the last key and the last mouse
// event. Keys: q ends; p shows the other page; c changes the cursor shape; b beeps;
// ! and T end the program the hard way (a crash signal, an uncaught exception).
// With the argument "quiet" the console has no sound.
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "dos/terminal_console.h"

namespace {

using dos::Console;
using dos::Event;

// Draws two fixed pages on a terminal console, then loops on its events and reports each one in a
// status row until q is pressed. main refuses to start without a terminal and turns a caught
// exception into status 1; run builds the console, registers it, draws both pages and handles the
// events. Writing goes to the active page while p switches the visible one, so the helpers that
// select other pages make page 0 active again before they return.
void drawPageZero(Console& con) {
    con.setActivePage(0);
    con.clear();
    con.write(1, 1, "Console demo", 15, 1);
    con.write(3, 2, "Shades:", 7, 0);
    con.write(3, 10, "\xB0\xB0\xB1\xB1\xB2\xB2", 7, 0);
    // A double box from (5, 10) to (9, 40).
    con.write(5, 10, "\xC9" + std::string(29, '\xCD') + "\xBB", 11, 0);
    for (int r = 6; r <= 8; ++r) {
        con.write(r, 10, "\xBA", 11, 0);
        con.write(r, 40, "\xBA", 11, 0);
    }
    con.write(9, 10, "\xC8" + std::string(29, '\xCD') + "\xBC", 11, 0);
    con.write(7, 12, "\xFE Inside the box \xFE", 14, 0);
    con.write(11, 2, "Yellow on blue", 14, 1);
    con.write(11, 20, "White on red", 15, 4);
    con.write(11, 36, "Black on light red", 0, 12);
    // In the DOS colour numbering a foreground from 16 up blinks: 20 is 16 + 4, blinking red.
    con.write(11, 58, "Blinking", 20, 7);
    con.write(13, 2, "Glyphs: \x01\x02\x03 \x7F \xE1\xE3\x9C", 7, 0);
}

void drawPageOne(Console& con) {
    con.setActivePage(1);
    con.clear(dos::Cell{' ', 7, 1, false});
    con.write(12, 35, "PAGE ONE", 15, 1);
    con.setActivePage(0);
}

// Pads to three digits, so 'q' gives 0x071. The longest result, 0x and eight digits, fits the
// buffer with its terminator.
std::string hex(int k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%03X", k);
    return buf;
}

void status(Console& con, int row, const std::string& text) {
    // The row goes to every page, so it is current whichever page p brings up.
    for (int page = 0; page < con.pageCount(); ++page) {
        con.setActivePage(page);
        // Without this fill a shorter text would leave the tail of a longer one behind it.
        con.fill(row, 1, row, Console::kCols, dos::Cell{' ', 0, 7, false});
        con.write(row, 1, text, 0, 7);
    }
    con.setActivePage(0);
}

const char* typeName(Event::Type t) {
    switch (t) {
        case Event::Type::MouseDown:
            return "MouseDown";
        case Event::Type::Click:
            return "Click";
        case Event::Type::DoubleClick:
            return "DoubleClick";
        default:
            return "?";
    }
}

[[noreturn]] void throwFromNoexcept() noexcept(false) {
    throw std::runtime_error("demo");
}

int run(bool sound) {
    dos::TerminalConsole con(sound, 2);
    dos::setConsole(&con);
    drawPageZero(con);
    drawPageOne(con);
    status(con, 24, "Last key: none");
    status(con, 25, "Last mouse: none");
    con.setCursor(24, 60);
    int resizes = 0;
    for (;;) {
        std::optional<Event> e = con.waitEvent(std::nullopt);
        if (!e) {
            continue;
        }
        if (e->type == Event::Type::Resize) {
            status(con, 23, "Resizes: " + std::to_string(++resizes));
            continue;
        }
        if (e->type != Event::Type::Key) {
            status(con, 25,
                   std::string("Last mouse: ") + typeName(e->type) + " at " +
                       std::to_string(e->row) + "," + std::to_string(e->col));
            continue;
        }
        status(con, 24, "Last key: " + hex(e->key));
        switch (e->key) {
            case 'q':
                return 0;
            case 'p':
                // Flips between 0 and 1, which works only with exactly two pages.
                con.setVisualPage(1 - con.visualPage());
                break;
            case 'c':
                con.setCursorShape(con.cursorShape() == dos::CursorShape::Block
                                       ? dos::CursorShape::Underline
                                       : dos::CursorShape::Block);
                break;
            case 'b':
                con.beep();
                break;
            case '!':
                std::raise(SIGSEGV);
                break;
            case 'T':
                // The exception cannot leave the noexcept lambda, so std::terminate runs and the
                // catch in main does not see it.
                []() noexcept { throwFromNoexcept(); }();
                break;
            default:
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!dos::haveTerminal()) {
        std::fprintf(stderr, "console_demo: standard input and output must be a terminal\n");
        return 2;
    }
    try {
        return run(!(argc > 1 && std::string(argv[1]) == "quiet"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "console_demo: %s\n", e.what());
        return 1;
    }
}
