// The text console: 80 x 25 cells of a CP437 byte and colours, one or more pages (the page
// written to and the page shown are chosen apart), a cursor, keys, mouse and tones.
// Rows and columns count from 1, as on the DOS screen. Backends: TerminalConsole (ncursesw)
// and VirtualConsole (in memory, scripted, for tests).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;  // 0-15
    std::uint8_t bg = 0;  // 0-15
    bool blink = false;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Key codes. ASCII and CP437 bytes are themselves (Enter 13, Tab 9, Esc 27, Backspace 8);
// extended keys are 0x100 + the DOS scan code; Alt+letter is kAltBase + the upper-case letter.
namespace key {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr int ShiftTab = 0x10F;
constexpr int F1 = 0x13B, F2 = 0x13C, F3 = 0x13D, F4 = 0x13E, F5 = 0x13F, F6 = 0x140, F7 = 0x141,
              F8 = 0x142, F9 = 0x143, F10 = 0x144, F11 = 0x185, F12 = 0x186;
constexpr int ShiftF6 = 0x159;
constexpr int Home = 0x147, Up = 0x148, PgUp = 0x149, Left = 0x14B, Right = 0x14D, End = 0x14F,
              Down = 0x150, PgDn = 0x151, Insert = 0x152, Delete = 0x153;
constexpr int kAltBase = 0x200;
constexpr int alt(char letter) {
    return kAltBase + ((letter >= 'a' && letter <= 'z') ? letter - 32 : letter);
}
constexpr bool isAlt(int k) {
    return k > kAltBase && k <= kAltBase + 'Z';
}
constexpr char altLetter(int k) {
    return static_cast<char>(k - kAltBase);
}
constexpr bool isExtended(int k) {
    return k >= 0x100;
}
}  // namespace key

struct Event {
    enum class Type { Key, MouseDown, Click, DoubleClick, Resize };
    Type type = Type::Key;
    int key = 0;           // Type::Key
    int row = 0, col = 0;  // mouse events: the cell, 1-based, in the 80 x 25 design
};

enum class CursorShape { Underline, Block };

// One clock tick of the PC timer, the length of a beep.
constexpr int kTickMs = 55;

class Console {
  public:
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;

    explicit Console(int pages = 1);
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Pages.
    int pageCount() const;
    void setPageCount(int pages);
    void setActivePage(int page);  // the page drawing goes to
    int activePage() const { return active_; }
    void setVisualPage(int page);  // the page shown
    int visualPage() const { return visual_; }
    void copyPage(int from, int to);

    // Drawing on the active page. Positions outside the screen are clipped. A foreground of
    // 16-31 is the colour fg - 16 blinking (the BASIC COLOR convention); backgrounds are 0-15.
    void put(int row, int col, Cell c);
    void write(int row, int col, std::string_view cp437, int fg, int bg, bool blink = false);
    void fill(int top, int left, int bottom, int right, Cell c);
    void clear(Cell c = {});            // the whole active page; the cursor goes to row 1, column 1
    Cell cell(int row, int col) const;  // of the active page
    Cell cell(int page, int row, int col) const;

    // Console-style output at the cursor on the active page: wraps at column 80, "\r\n" or
    // "\n" goes to the next line, and leaving the scroll region's last row scrolls it up.
    // A line that ends exactly at column 80 followed by a line end gives one line, not two;
    // "\a" (BEL) sounds the beep instead of printing.
    // Setting the region puts the cursor on its first row; rows scrolled in are blanks in the
    // colours of the last console-style output.
    void setScrollRegion(int top, int bottom);
    int scrollTop() const { return scrollTop_; }
    int scrollBottom() const { return scrollBottom_; }
    void scrollUp(int lines = 1);
    void type(std::string_view cp437, int fg, int bg, bool blink = false);

    // Cursor (shared by all pages, as on the DOS screen).
    void setCursor(int row, int col);
    int cursorRow() const { return curRow_; }
    int cursorCol() const { return curCol_; }
    void showCursor(bool visible);
    bool cursorVisible() const { return curVisible_; }
    void setCursorShape(CursorShape shape);
    CursorShape cursorShape() const { return curShape_; }

    // Reading back: a row's 80 bytes, and a page as 25 lines, each ended by "\n", with
    // trailing blanks (spaces and NUL cells) trimmed.
    std::string rowText(int page, int row) const;
    std::string pageText(int page) const;

    // Device side. waitEvent presents the shown page first. Without a timeout it waits until
    // an event; with one it returns nullopt when the time passes with no event.
    virtual void present() = 0;
    virtual std::optional<Event> waitEvent(std::optional<std::chrono::milliseconds> timeout) = 0;
    // Waits for a key, dropping other events; nullopt on timeout.
    std::optional<int> waitKey(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // A tone of hz for ms milliseconds (the terminal bell, or nothing when sound is off).
    virtual void tone(int hz, int ms) = 0;
    void beep() { tone(100, kTickMs); }

  protected:
    const std::vector<Cell>& pageCells(int page) const { return pages_.at(page); }

  private:
    std::vector<Cell>& activeCells() { return pages_.at(active_); }

    std::vector<std::vector<Cell>> pages_;
    int active_ = 0;
    int visual_ = 0;
    int curRow_ = 1, curCol_ = 1;
    bool curVisible_ = true;
    CursorShape curShape_ = CursorShape::Underline;
    int scrollTop_ = 1, scrollBottom_ = kRows;
    bool wrapPending_ = false;  // the last output filled column 80 of the cursor's row
    Cell typeBlank_{};          // blank in the colours of the last console-style output
};

// Thrown by the virtual console when a program waits for input that the script does not hold.
class ScriptExhausted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class VirtualConsole : public Console {
  public:
    struct Tone {
        int hz;
        int ms;
        friend bool operator==(const Tone&, const Tone&) = default;
    };

    explicit VirtualConsole(int pages = 1);

    // The script. All push functions may be called from another thread while the program
    // waits (for instance from onIdle's partner thread).
    void pushKey(int key);
    void pushKeys(std::initializer_list<int> keys);
    void pushText(std::string_view cp437);  // one key per byte
    // What the terminal delivers for a click: MouseDown, then Click on the same cell.
    void pushClick(int row, int col);
    // A whole double-click as the terminal delivers it: MouseDown, Click, MouseDown, DoubleClick.
    void pushDoubleClick(int row, int col);
    void pushEvent(const Event& e);
    std::size_t pending() const;

    // Called when the program waits and the script is empty; it may push more events.
    // When it pushes none, a wait without timeout throws ScriptExhausted.
    std::function<void()> onIdle;

    const std::vector<Tone>& tones() const { return tones_; }
    void clearTones() { tones_.clear(); }
    int presentCount() const { return presents_; }
    // Milliseconds that timed waits let pass (the virtual time spent waiting). A program that
    // keeps polling an empty script past kMaxWaitedMs stops with ScriptExhausted.
    long long waitedMs() const { return waitedMs_; }
    static constexpr long long kMaxWaitedMs = 24LL * 60 * 60 * 1000;

    void present() override;
    std::optional<Event> waitEvent(std::optional<std::chrono::milliseconds> timeout) override;
    void tone(int hz, int ms) override;

  private:
    std::optional<Event> takeEvent();

    mutable std::mutex mutex_;  // guards queue_ and next_
    std::vector<Event> queue_;
    std::size_t next_ = 0;
    std::vector<Tone> tones_;
    int presents_ = 0;
    long long waitedMs_ = 0;
};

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

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The program-wide console, set by the program's entry or by a test. console() throws
// std::logic_error when none is set.
Console& console();
void setConsole(Console* c);

// Unicode character of a CP437 byte (our own table: 0-31 are the PC glyphs, not controls;
// 0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t ch);
// CP437 byte of a Unicode character, or '?' when it has none.
std::uint8_t unicodeToCp437(char32_t u);

}  // namespace dos
