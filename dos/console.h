// The text console: 80 x 25 cells of a CP437 byte and colours, one or more pages (the page
// written to and the page shown are chosen apart), a cursor, keys, mouse and tones.
// Rows and columns count from 1, as on the DOS screen. Backends: TerminalConsole (the real
// terminal, dos/terminal_console.h) and VirtualConsole (in memory, scripted, for tests,
// dos/virtual_console.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/cell.h"
#include "dos/event.h"
#include "dos/keys.h"

namespace dos {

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
    // A descriptor (dos/file_watch.h) whose readiness ends a wait for input with a Changed
    // event, so that a screen can follow a file others write while the operator does nothing;
    // -1 for none. A console that cannot wait on it ignores it.
    virtual void watch(int fd) { (void)fd; }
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

// The program-wide console, set by the program's entry or by a test. console() throws
// std::logic_error when none is set.
Console& console();
void setConsole(Console* c);

}  // namespace dos
