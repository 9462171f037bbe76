#include "installer/enter_directory.h"

#include "dos/console.h"
#include "installer/screen.h"
#include "installer/state.h"

namespace placo {

namespace {

constexpr int kRow = 10;
constexpr int kFirstCol = 39;
constexpr int kEndCol = 70;

// A key that puts a character into the entry: a printable CP437 byte.
bool GivesCharacter(int key) {
    return key >= 32 && key <= 255 && key != 127;
}

}  // namespace

std::string EnterDirectory() {
    dos::Console& con = dos::console();
    std::string destination;
    int col = kFirstCol;

    auto restart = [&] {
        destination.clear();
        Blank(kRow, kFirstCol, 31, 15, 5);
        col = kFirstCol;
        con.setCursor(kRow, col);
        con.setCursorShape(dos::CursorShape::Block);
        con.showCursor(true);
    };

    restart();
    for (;;) {
        // The entry is full, or a Backspace went past its start: tone and a fresh entry.
        if (col >= kEndCol || col < kFirstCol) {
            Tone(500);
            restart();
        }
        con.setCursor(kRow, col);
        int key = WaitKey();
        int c = col - 1;
        if (key == dos::key::Backspace) {
            Blank(kRow, c, 1, 14, 5);
            if (!destination.empty()) {
                destination.pop_back();
            }
            col = c;
        } else if (key == dos::key::Esc) {
            throw EndProgram(0);
        } else if (key == dos::key::Tab) {
            con.showCursor(false);
            Blank(kRow, kFirstCol, 26, 14, 5);
            restart();
        } else if (key == dos::key::Enter) {
            // The normal cursor again: a visible underline.
            con.setCursorShape(dos::CursorShape::Underline);
            return destination;
        } else if (GivesCharacter(key)) {
            char ch = static_cast<char>(UpperKey(key));
            Print(kRow, col, std::string_view(&ch, 1), 14, 5);
            destination += ch;
            ++col;
        }
    }
}

}  // namespace placo
