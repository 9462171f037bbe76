// Decoding terminal input into console keys and mouse events.
#define NCURSES_NOMACROS
#include "dos/terminal_input.h"

#include <curses.h>

#include <string>
#include <string_view>

#include "dos/console.h"
#include "dos/cp437.h"

namespace dos::terminal {

namespace {

bool isAlnum(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isContinuation(int c) {
    return c >= 0x80 && c <= 0xBF;
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that starts none.
int sequenceLength(int lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Sequences of common terminals that the terminfo entry in use may not list (a terminal
// multiplexer's keys under TERM=xterm, say), after the ESC.
std::optional<int> knownSequence(std::string_view seq) {
    static constexpr std::pair<std::string_view, int> kKnown[] = {
        {"[A", key::Up},       {"[B", key::Down},    {"[C", key::Right}, {"[D", key::Left},
        {"OA", key::Up},       {"OB", key::Down},    {"OC", key::Right}, {"OD", key::Left},
        {"[H", key::Home},     {"[F", key::End},     {"OH", key::Home},  {"OF", key::End},
        {"[1~", key::Home},    {"[7~", key::Home},   {"[4~", key::End},  {"[8~", key::End},
        {"[2~", key::Insert},  {"[3~", key::Delete}, {"[5~", key::PgUp}, {"[6~", key::PgDn},
        {"[Z", key::ShiftTab}, {"OM", key::Enter},   {"OP", key::F1},    {"OQ", key::F2},
        {"OR", key::F3},       {"OS", key::F4},      {"[11~", key::F1},  {"[12~", key::F2},
        {"[13~", key::F3},     {"[14~", key::F4},    {"[15~", key::F5},  {"[17~", key::F6},
        {"[18~", key::F7},     {"[19~", key::F8},    {"[20~", key::F9},  {"[21~", key::F10},
        {"[23~", key::F11},    {"[24~", key::F12},
    };
    if (seq == "[17;2~") {
        return key::ShiftF6;  // F6 with Shift, as xterm and its kin send it
    }
    for (const auto& [text, k] : kKnown) {
        if (text == seq) {
            return k;
        }
    }
    return std::nullopt;
}

// The rest of ESC [ ... final or ESC O x, which curses did not know: a key from the table
// above, or swallowed whole.
std::optional<int> escapeSequence(int introducer, InputSource& source) {
    std::string seq(1, static_cast<char>(introducer));
    if (introducer == 'O') {
        if (auto c = source.next()) {
            seq.push_back(static_cast<char>(*c));
        }
        return knownSequence(seq);
    }
    while (auto c = source.next()) {
        if (*c < 0x20 || *c > 0x7E) {
            source.unget(*c);
            return std::nullopt;
        }
        seq.push_back(static_cast<char>(*c));
        if (*c >= 0x40) {
            return knownSequence(seq);
        }
    }
    return std::nullopt;
}

std::optional<int> afterEscape(InputSource& source) {
    auto c = source.next();
    if (!c) {
        return key::Esc;
    }
    if (*c == '[' || *c == 'O') {
        if (auto more = source.next()) {
            source.unget(*more);
            return escapeSequence(*c, source);
        }
    }
    if (*c < 0x100 && isAlnum(*c)) {
        return key::alt(static_cast<char>(*c));
    }
    source.unget(*c);
    return key::Esc;
}

// A byte of 128 or more whose low seven bits are a letter or digit: Alt with that key.
std::optional<int> metaKey(int byte) {
    int low = byte & 0x7F;
    if (isAlnum(low)) {
        return key::alt(static_cast<char>(low));
    }
    return std::nullopt;
}

std::optional<int> utf8Key(int lead, InputSource& source) {
    const int length = sequenceLength(lead);
    if (length == 0) {
        return metaKey(lead);
    }
    char32_t u = static_cast<char32_t>(lead & (0x7F >> length));
    for (int i = 1; i < length; ++i) {
        auto c = source.next();
        if (!c || !isContinuation(*c)) {
            if (c) {
                source.unget(*c);
            }
            return i == 1 ? metaKey(lead) : std::nullopt;
        }
        u = (u << 6) | static_cast<char32_t>(*c & 0x3F);
    }
    if (u < 0xA0) {
        return std::nullopt;  // overlong forms and the C1 controls
    }
    std::uint8_t b = unicodeToCp437(u);
    // No CP437 glyph, or one of the glyphs below 32 that would read as a control key.
    if (b == '?' || b < 32) {
        return std::nullopt;
    }
    return b;
}

// A byte of 128 or more of a one-byte set: its character in CP437, or Alt where the set has
// no character there.
std::optional<int> byteKey(int byte, const Charset& charset) {
    const int cp = charset.toCp437[static_cast<std::size_t>(byte)];
    if (cp == Charset::kNoCharacter) {
        return metaKey(byte);
    }
    // No CP437 glyph, or one of the glyphs below 32 that would read as a control key.
    if (cp < 32) {
        return std::nullopt;
    }
    return cp;
}

}  // namespace

std::optional<int> decodeKey(int first, InputSource& source, const Charset& charset) {
    if (first >= KEY_MIN) {
        return cursesKey(first);
    }
    if (first < 0) {
        return std::nullopt;
    }
    switch (first) {
        case 27:
            return afterEscape(source);
        case 8:
        case 127:
            return key::Backspace;
        case 10:
        case 13:
            return key::Enter;
        default:
            break;
    }
    if (first < 128) {
        return first;
    }
    if (first > 255) {
        return std::nullopt;
    }
    return charset.utf8 ? utf8Key(first, source) : byteKey(first, charset);
}

std::optional<int> cursesKey(int code) {
    for (int n = 1; n <= 10; ++n) {
        if (code == KEY_F(n)) {
            return key::F1 + n - 1;
        }
    }
    switch (code) {
        case KEY_F(11):
            return key::F11;
        case KEY_F(12):
            return key::F12;
        case KEY_F(18):  // Shift+F6 on xterm-like terminals (kf18)
            return key::ShiftF6;
        case KEY_BTAB:
            return key::ShiftTab;
        case KEY_UP:
            return key::Up;
        case KEY_DOWN:
            return key::Down;
        case KEY_LEFT:
            return key::Left;
        case KEY_RIGHT:
            return key::Right;
        case KEY_HOME:
        case KEY_A1:
        case KEY_FIND:
            return key::Home;
        case KEY_END:
        case KEY_C1:
        case KEY_LL:
        case KEY_SELECT:
            return key::End;
        case KEY_PPAGE:
        case KEY_A3:
            return key::PgUp;
        case KEY_NPAGE:
        case KEY_C3:
            return key::PgDn;
        case KEY_IC:
            return key::Insert;
        case KEY_DC:
            return key::Delete;
        case KEY_BACKSPACE:
            return key::Backspace;
        case KEY_ENTER:
            return key::Enter;
        default:
            return std::nullopt;
    }
}

std::optional<std::pair<int, int>> designCell(int y, int x, int top, int left) {
    int row = y - top + 1;
    int col = x - left + 1;
    if (row < 1 || row > Console::kRows || col < 1 || col > Console::kCols) {
        return std::nullopt;
    }
    return std::pair{row, col};
}

Event ClickTracker::press(int row, int col, long long ms) {
    down_ = Mark{row, col, ms};
    return Event{Event::Type::MouseDown, 0, row, col};
}

std::optional<Event> ClickTracker::release(int row, int col, long long ms) {
    std::optional<Mark> down = down_;
    down_.reset();
    if (!down || down->row != row || down->col != col) {
        lastClick_.reset();
        return std::nullopt;
    }
    if (lastClick_ && lastClick_->row == row && lastClick_->col == col &&
        ms - lastClick_->ms <= kDoubleClickMs) {
        lastClick_.reset();
        return Event{Event::Type::DoubleClick, 0, row, col};
    }
    lastClick_ = Mark{row, col, ms};
    return Event{Event::Type::Click, 0, row, col};
}

void ClickTracker::reset() {
    down_.reset();
    lastClick_.reset();
}

}  // namespace dos::terminal
