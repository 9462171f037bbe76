// What the terminal sends, turned into console keys and mouse events.
#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>

#include <deque>

#include "dos/keys.h"
#include "dos/terminal_input.h"

namespace dos::terminal {
namespace {

// Codes that arrive together; the end of the list is a pause.
class Script : public InputSource {
  public:
    explicit Script(std::initializer_list<int> codes) : codes_(codes) {}
    // An empty queue answers with no code, which the decoder takes as a pause. This is what tells
    // a lone Esc from the start of a sequence.
    std::optional<int> next() override {
        if (codes_.empty()) {
            return std::nullopt;
        }
        int c = codes_.front();
        codes_.pop_front();
        return c;
    }
    // The code goes back to the front, so it is the next one read. Two codes put back must
    // therefore go in reverse order.
    void unget(int code) override { codes_.push_front(code); }

    // Every key the codes give, as the terminal console reads them.
    std::vector<int> keys(const char* codeset = "UTF-8") {
        const Charset charset = charsetOf(codeset);
        std::vector<int> out;
        // One pass can use up several codes, since decodeKey reads the rest of a sequence from
        // this same object. A result without a key adds nothing and the loop goes on, so dropped
        // input shows up as a shorter list.
        while (auto c = next()) {
            if (auto k = decodeKey(*c, *this, charset)) {
                out.push_back(*k);
            }
        }
        return out;
    }

  private:
    std::deque<int> codes_;
};

using Keys = std::vector<int>;

TEST(TerminalKeys, ControlAndPrintableKeys) {
    struct Case {
        const char* name;
        std::initializer_list<int> codes;
        Keys want;
    };
    const Case cases[] = {
        {"letters and digits", {'a', 'Z', '7', ' '}, {'a', 'Z', '7', ' '}},
        {"Enter as CR, LF and keypad Enter", {13, 10, KEY_ENTER}, {13, 13, 13}},
        {"Backspace as DEL, BS and the curses key", {127, 8, KEY_BACKSPACE}, {8, 8, 8}},
        {"Tab and Shift+Tab", {9, KEY_BTAB}, {9, key::ShiftTab}},
        {"Ctrl+letters stay themselves", {1, 26}, {1, 26}},
        {"Esc alone", {27}, {27}},
        {"Esc Esc", {27, 27}, {27, 27}},
    };
    for (const Case& c : cases) {
        // Script copies the codes into its own queue, so reading them to the end leaves the table
        // untouched.
        EXPECT_EQ(Script(c.codes).keys(), c.want) << c.name;
    }
}

TEST(TerminalKeys, ExtendedKeys) {
    struct Case {
        int code;
        int want;
    };
    const Case cases[] = {
        {KEY_F(1), key::F1},    {KEY_F(5), key::F5},   {KEY_F(10), key::F10},
        {KEY_F(11), key::F11},  {KEY_F(12), key::F12}, {KEY_UP, key::Up},
        {KEY_DOWN, key::Down},  {KEY_LEFT, key::Left}, {KEY_RIGHT, key::Right},
        {KEY_HOME, key::Home},  {KEY_END, key::End},   {KEY_PPAGE, key::PgUp},
        {KEY_NPAGE, key::PgDn}, {KEY_IC, key::Insert}, {KEY_DC, key::Delete},
        {KEY_A1, key::Home},    {KEY_C3, key::PgDn},   {KEY_FIND, key::Home},
        {KEY_SELECT, key::End},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Script({c.code}).keys(), Keys{c.want}) << "curses key " << c.code;
    }
    // With twelve function keys, the shifted ones count on from 13, so Shift+F6 is 12 + 6 = 18.
    EXPECT_EQ(Script({KEY_F(18)}).keys(), Keys{key::ShiftF6});         // xterm's Shift+F6
    // Curses codes without a console key must vanish, not come through as raw numbers.
    EXPECT_EQ(Script({KEY_F(13), KEY_B2, KEY_SLEFT}).keys(), Keys{});  // not keys of ours
}

// The meta bit adds 0x80 to the key, which clashes with 8-bit text, so the codeset decides.
// 0x80|'f' is 0xE6: Alt+F in ASCII, a letter in KOI8-R. In UTF-8, 0x80|'a' is 0xE1, which could
// open a three-byte character; the 'b' after it is no continuation byte, so the result is Alt+A
// and 'b' must still be delivered as a key of its own.
TEST(TerminalKeys, AltComesAsEscapeAndKeyOrAsTheMetaBit) {
    struct Case {
        const char* name;
        std::initializer_list<int> codes;
        const char* codeset;
        Keys want;
    };
    const char* utf8 = "UTF-8";
    const char* ascii = "ANSI_X3.4-1968";
    const char* latin1 = "ISO-8859-1";
    const Case cases[] = {
        {"ESC f", {27, 'f'}, utf8, {key::alt('f')}},
        {"ESC F", {27, 'F'}, utf8, {key::alt('f')}},
        {"ESC 1", {27, '1'}, utf8, {key::alt('1')}},
        {"ESC O alone is Alt+O", {27, 'O'}, utf8, {key::alt('O')}},
        {"ESC and a punctuation key", {27, ','}, utf8, {27, ','}},
        {"unknown CSI sequence swallowed", {27, '[', '1', ';', '5', 'A', 'x'}, utf8, {'x'}},
        {"unknown SS3 sequence swallowed", {27, 'O', 'x', 'y'}, utf8, {'y'}},
        {"ESC i in Latin-1", {27, 'i'}, latin1, {key::alt('i')}},
        {"meta f in ASCII", {0x80 | 'f'}, ascii, {key::alt('f')}},
        {"meta f in KOI8-R is a Cyrillic letter, no Alt", {0x80 | 'f'}, "KOI8-R", {}},
        {"meta x on a UTF-8 terminal (no continuation)", {0x80 | 'x'}, utf8, {key::alt('x')}},
        {"meta a on a UTF-8 terminal, then a key", {0x80 | 'a', 'b'}, utf8, {key::alt('a'), 'b'}},
        {"meta 5 (a continuation byte alone)", {0x80 | '5'}, utf8, {key::alt('5')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Script(c.codes).keys(c.codeset), c.want) << c.name;
    }
}

// A byte goes through the charset to its CP437 number, and a number that would read as a control
// key is dropped: 0xB6 in Latin-1 is the paragraph sign, CP437 byte 20, the same as Ctrl+T. The
// 'x' or 'y' after a dropped byte shows that the next key survives. In ASCII no high byte is text,
// so 0xE9 is 0x80|'i' and gives Alt+I.
TEST(TerminalKeys, EightBitTextBecomesCp437Bytes) {
    struct Case {
        const char* name;
        const char* codeset;
        std::initializer_list<int> codes;
        Keys want;
    };
    const Case cases[] = {
        // xterm's Alt+i with its default settings: an e acute, typed as such.
        {"e acute and n tilde in Latin-1", "ISO-8859-1", {0xE9, 0xF1}, {0x82, 0xA4}},
        {"the no-break space and the pound", "ISO-8859-1", {0xA0, 0xA3}, {255, 0x9C}},
        {"meta 1 in Latin-1 is the plus-minus sign", "ISO-8859-1", {0x80 | '1'}, {241}},
        {"a C1 control byte in Latin-1 is no key", "ISO-8859-1", {0x81, 'x'}, {'x'}},
        {"the paragraph sign would read as Ctrl+T", "ISO-8859-1", {0xB6, 'x'}, {'x'}},
        {"the euro in Latin-9: not in CP437", "ISO-8859-15", {0xA4, 'y'}, {'y'}},
        {"the E acute in Latin-9", "ISO-8859-15", {0xC9}, {0x90}},
        {"a KOI8-R line and block", "KOI8-R", {0x80, 0x8D}, {196, 219}},
        {"CP437 itself", "IBM437", {0x82, 0xDB, 0xFE}, {0x82, 219, 254}},
        {"ASCII: every high byte is a meta key",
         "ANSI_X3.4-1968",
         {0xE9, 0xB1},
         {key::alt('i'), key::alt('1')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Script(c.codes).keys(c.codeset), c.want) << c.name;
    }
}

// These arrive as plain bytes when curses does not recognise them, so the decoder has to know them
// itself. Both introducers, ESC [ and ESC O, are covered. In 17;2~ the number 17 is F6 and the 2
// means Shift. The last row sends two sequences without a pause: the first must stop right at its
// '~' or the second would be damaged.
TEST(TerminalKeys, CommonSequencesTheTerminfoEntryLacks) {
    struct Case {
        std::initializer_list<int> codes;
        Keys want;
    };
    const Case cases[] = {
        {{27, '[', '1', '~'}, {key::Home}},
        {{27, '[', '4', '~'}, {key::End}},
        {{27, 'O', 'H'}, {key::Home}},
        {{27, '[', 'F'}, {key::End}},
        {{27, '[', 'A'}, {key::Up}},
        {{27, 'O', 'D'}, {key::Left}},
        {{27, '[', '3', '~'}, {key::Delete}},
        {{27, '[', '5', '~'}, {key::PgUp}},
        {{27, '[', 'Z'}, {key::ShiftTab}},
        {{27, 'O', 'P'}, {key::F1}},
        {{27, '[', '1', '5', '~'}, {key::F5}},
        {{27, '[', '2', '4', '~'}, {key::F12}},
        {{27, '[', '1', '7', ';', '2', '~'}, {key::ShiftF6}},
        {{27, '[', '2', '4', '~', 27, '[', 'B'}, {key::F12, key::Down}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Script(c.codes).keys(), c.want);
    }
}

// The bytes are joined to a code point and then looked up in CP437: C3 A9 gives (3 << 6) + 0x29 =
// 0xE9, the e acute, which is CP437 byte 0x82. A character without a usable byte is dropped whole,
// with no continuation bytes left over to be read as meta keys. The broken sequence differs from
// the lone meta byte above: 0x96 has already continued 0xE2, so both are dropped and only 'z'
// remains.
TEST(TerminalKeys, Utf8TextBecomesCp437Bytes) {
    struct Case {
        const char* name;
        std::initializer_list<int> codes;
        Keys want;
    };
    const Case cases[] = {
        {"e acute", {0xC3, 0xA9}, {0x82}},
        {"n tilde and pound", {0xC3, 0xB1, 0xC2, 0xA3}, {0xA4, 0x9C}},
        {"full block", {0xE2, 0x96, 0x88}, {219}},
        {"small square", {0xE2, 0x96, 0xA0}, {254}},
        {"euro sign: not in CP437", {0xE2, 0x82, 0xAC, 'x'}, {'x'}},
        {"smiley glyph would read as Ctrl+A", {0xE2, 0x98, 0xBA}, {}},
        {"emoji (4 bytes)", {0xF0, 0x9F, 0x98, 0x80, 'y'}, {'y'}},
        {"broken sequence drops, next key kept", {0xE2, 0x96, 'z'}, {'z'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Script(c.codes).keys(), c.want) << c.name;
    }
}

TEST(TerminalMouse, ScreenPositionsMapIntoTheCentredDesign) {
    // Screen positions count from 0 and design cells from 1, with the design's top and left taken
    // off: row 5 with top 2 is 5 - 2 + 1 = 4. Row 27 would be 26 and column 90 would be 81, both
    // outside the 25 by 80 design. The parentheses around the pair keep the macro from splitting
    // its arguments at the comma.
    EXPECT_EQ(designCell(0, 0, 0, 0), (std::pair{1, 1}));
    EXPECT_EQ(designCell(24, 79, 0, 0), (std::pair{25, 80}));
    EXPECT_EQ(designCell(5, 10, 2, 10), (std::pair{4, 1}));
    EXPECT_EQ(designCell(1, 10, 2, 10), std::nullopt);
    EXPECT_EQ(designCell(27, 10, 2, 10), std::nullopt);
    EXPECT_EQ(designCell(5, 90, 2, 10), std::nullopt);
}

// A click needs press and release on the same cell. The times pin the limit between two releases:
// 80 to 480 is 400 ms and still a double-click, 50 to 451 is 401 ms and not. A double-click uses
// up both clicks, so the third release starts over as a single click though it comes just 100 ms
// later.
TEST(TerminalMouse, ClicksAndDoubleClicks) {
    using T = Event::Type;
    struct Step {
        bool press;
        int row, col;
        long long ms;
        std::optional<T> want;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a click", {{true, 3, 4, 0, T::MouseDown}, {false, 3, 4, 80, T::Click}}},
        {"released elsewhere: no click",
         {{true, 3, 4, 0, T::MouseDown}, {false, 3, 5, 80, std::nullopt}}},
        {"two quick clicks on a cell: click, then double-click",
         {{true, 3, 4, 0, T::MouseDown},
          {false, 3, 4, 80, T::Click},
          {true, 3, 4, 200, T::MouseDown},
          {false, 3, 4, 480, T::DoubleClick}}},
        {"a third quick click is a click again",
         {{true, 3, 4, 0, T::MouseDown},
          {false, 3, 4, 50, T::Click},
          {true, 3, 4, 100, T::MouseDown},
          {false, 3, 4, 150, T::DoubleClick},
          {true, 3, 4, 200, T::MouseDown},
          {false, 3, 4, 250, T::Click}}},
        {"too slow for a double-click",
         {{true, 3, 4, 0, T::MouseDown},
          {false, 3, 4, 50, T::Click},
          {true, 3, 4, 400, T::MouseDown},
          {false, 3, 4, 451, T::Click}}},
        {"quick clicks on two cells",
         {{true, 3, 4, 0, T::MouseDown},
          {false, 3, 4, 50, T::Click},
          {true, 3, 5, 100, T::MouseDown},
          {false, 3, 5, 150, T::Click}}},
    };
    for (const Case& c : cases) {
        // The tracker remembers earlier clicks from step to step, so the steps of a case share one
        // and a new case gets a fresh one.
        ClickTracker clicks;
        int i = 0;
        for (const Step& s : c.steps) {
            // Wrapping the press result gives both branches of the conditional the same type.
            std::optional<Event> e = s.press ? std::optional(clicks.press(s.row, s.col, s.ms))
                                             : clicks.release(s.row, s.col, s.ms);
            // This stops the test on a mismatch, because the code below reads s.want whenever
            // there is an event, and an empty one must not be read.
            ASSERT_EQ(e.has_value(), s.want.has_value()) << c.name << ", step " << i;
            if (e) {
                EXPECT_EQ(e->type, *s.want) << c.name << ", step " << i;
                EXPECT_EQ(e->row, s.row);
                EXPECT_EQ(e->col, s.col);
            }
            ++i;
        }
    }
}

}  // namespace
}  // namespace dos::terminal
