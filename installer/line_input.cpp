/*
 * Keeps the typed line and its echo in step, one byte to one screen cell, so that Backspace and
 * Esc can both undo characters through TakeBack.
 */
#include "installer/line_input.h"

#include "dos/console.h"
#include "installer/screen.h"

namespace placo {

namespace {

constexpr std::size_t kMaxLine = 255;

void TakeBack(std::string& line, int fg, int bg) {
    // Without this check Backspace would erase whatever stands on the screen before the line.
    if (line.empty()) {
        return;
    }
    dos::Console& con = dos::console();
    int row = con.cursorRow();
    int col = con.cursorCol() - 1;
    // From column 1 the last character lies at the end of the row above.
    if (col < 1) {
        col = dos::Console::kCols;
        --row;
    }
    Put(row, col, ' ', fg, bg);
    con.setCursor(row, col);
    line.pop_back();
}

}  // namespace

std::string ReadLine(int fg, int bg) {
    std::string line;
    for (;;) {
        int key = WaitKey();
        if (key == dos::key::Enter) {
            Type("\r\n", fg, bg);
            return line;
        }
        if (key == dos::key::Backspace) {
            TakeBack(line, fg, bg);
        } else if (key == dos::key::Esc) {
            while (!line.empty()) {
                TakeBack(line, fg, bg);
            }
        } else if (key >= 32 && key <= 255 && key != 127 && line.size() < kMaxLine) {
            char ch = static_cast<char>(key);
            line += ch;
            Type(std::string_view(&ch, 1), fg, bg);
        }
    }
}

}  // namespace placo
