// The console on a real terminal through ncursesw. The 80 x 25 design is drawn centred in the
// window; only the cells that changed since the last presented screen are sent.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <poll.h>

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

#include "dos/console.h"
#include "dos/terminal_colours.h"
#include "dos/terminal_glyphs.h"
#include "dos/terminal_input.h"
#include "dos/terminal_signals.h"

namespace dos {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kEscDelayMs = 25;
constexpr int kFollowMs = 10;  // how long the rest of one key's codes may take to arrive
constexpr const char* kTooSmall = "Please enlarge the terminal to 80 x 25";

std::atomic<bool> g_taken{false};     // a TerminalConsole exists
std::atomic<bool> g_cursesOn{false};  // curses holds the terminal
const char* g_cursorReset = nullptr;  // terminfo Se: the terminal's own cursor shape

void giveBack() {
    if (g_cursorReset != nullptr) {
        putp(g_cursorReset);
    }
    endwin();
}

void restoreTerminal() {
    if (g_cursesOn.exchange(false)) {
        giveBack();
    }
}

void suspendTerminal() {
    if (g_cursesOn) {
        giveBack();
    }
}

bool utf8Codeset() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// The terminal's character set comes from LC_CTYPE only: the number rules must not meet a
// decimal comma. A plain C locale is usually no more than an unset LANG, so UTF-8 is tried.
bool startLocale() {
    std::setlocale(LC_CTYPE, "");
    if (!utf8Codeset() && std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    return utf8Codeset();
}

const char* capability(const char* name) {
    char* s = tigetstr(name);
    return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

}  // namespace

bool haveTerminal() {
    return isatty(0) != 0 && isatty(1) != 0;
}

struct TerminalConsole::Impl : terminal::InputSource {
    SCREEN* screen = nullptr;
    bool sound = true;
    bool utf8 = true;
    terminal::ColourPairs pairs;
    std::vector<Cell> shown = std::vector<Cell>(Console::kRows * Console::kCols);
    bool full = true;  // the next present repaints everything
    bool tooSmall = false;
    int top = 0, left = 0;
    int cursorMode = -1;  // the last curs_set value
    int shapeSent = -1;   // the last DECSCUSR shape sent, -1 none
    const char* cursorShapeCap = nullptr;
    terminal::ClickTracker clicks;
    std::deque<int> pending;   // input codes put back
    std::deque<Event> events;  // events decoded and not yet delivered
    SteadyClock::time_point quietUntil{};

    // InputSource: the codes of one key arrive together.
    std::optional<int> next() override { return read(kFollowMs); }
    void unget(int code) override { pending.push_front(code); }

    std::optional<int> read(int waitMs) {
        if (!pending.empty()) {
            int c = pending.front();
            pending.pop_front();
            return c;
        }
        wtimeout(stdscr, waitMs);
        int c = wgetch(stdscr);
        if (c == ERR) {
            return std::nullopt;
        }
        return c;
    }

    void measure() {
        bool small = LINES < Console::kRows || COLS < Console::kCols;
        int t = small ? 0 : (LINES - Console::kRows) / 2;
        int l = small ? 0 : (COLS - Console::kCols) / 2;
        if (small != tooSmall || t != top || l != left) {
            full = true;
        }
        tooSmall = small;
        top = t;
        left = l;
    }

    void drawCell(int row, int col, Cell c) {
        const int y = top + row - 1;
        const int x = left + col - 1;
        const short pair = pairs.pair(c.fg, c.bg);
        const auto attrs = static_cast<attr_t>(pairs.attributes(c.fg, c.bg, c.blink));
        if (utf8) {
            wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(c.ch)), L'\0'};
            cchar_t cc;
            setcchar(&cc, text, attrs, pair, nullptr);
            mvwadd_wch(stdscr, y, x, &cc);
        } else {
            auto ch = static_cast<chtype>(terminal::narrowGlyph(c.ch));
            mvwaddch(stdscr, y, x, ch | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
        }
    }

    void drawTooSmall() {
        werase(stdscr);
        const int len = static_cast<int>(std::strlen(kTooSmall));
        const std::string size =
            "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")";
        const int y = std::max(0, LINES / 2 - 1);
        mvwaddnstr(stdscr, y, std::max(0, (COLS - len) / 2), kTooSmall, COLS);
        if (y + 1 < LINES) {
            mvwaddnstr(stdscr, y + 1, std::max(0, (COLS - static_cast<int>(size.size())) / 2),
                       size.c_str(), COLS);
        }
    }

    void setCursorMode(int mode) {
        if (mode != cursorMode) {
            if (mode == 2 && cursorMode != 1) {
                // On some terminals (screen, tmux) the very-visible request (cvvis) changes
                // only the blink and leaves a hidden cursor hidden: the normal one (cnorm)
                // shows it first.
                curs_set(1);
            }
            curs_set(mode);
            cursorMode = mode;
        }
    }

    void present(const Console& con, const std::vector<Cell>& page) {
        if (terminal::takeResumed()) {
            full = true;
            shapeSent = -1;
            cursorMode = -1;
            g_cursesOn = true;
        }
        measure();
        if (full) {
            clearok(curscr, TRUE);
        }
        if (tooSmall) {
            if (full) {
                drawTooSmall();
            }
            full = false;
            setCursorMode(0);
            wnoutrefresh(stdscr);
            doupdate();
            return;
        }
        if (full) {
            werase(stdscr);
        }
        for (int row = 1; row <= Console::kRows; ++row) {
            for (int col = 1; col <= Console::kCols; ++col) {
                const std::size_t i =
                    static_cast<std::size_t>((row - 1) * Console::kCols + (col - 1));
                if (full || page[i] != shown[i]) {
                    drawCell(row, col, page[i]);
                    shown[i] = page[i];
                }
            }
        }
        full = false;
        const bool block = con.cursorShape() == CursorShape::Block;
        if (con.cursorVisible()) {
            setCursorMode(block ? 2 : 1);
            wmove(stdscr, top + con.cursorRow() - 1, left + con.cursorCol() - 1);
        } else {
            setCursorMode(0);
        }
        wnoutrefresh(stdscr);
        doupdate();
        // DECSCUSR: a blinking block (1) or a blinking underline (3), where the terminal has it.
        const int shape = block ? 1 : 3;
        if (cursorShapeCap != nullptr && con.cursorVisible() && shape != shapeSent) {
            putp(tiparm(cursorShapeCap, shape));
            std::fflush(stdout);
            shapeSent = shape;
        }
    }

    // A mouse report into events (a press and release that arrive together come as one
    // report of a click, or of two).
    void mouse() {
        MEVENT me;
        if (getmouse(&me) != OK) {
            return;
        }
        auto cell = terminal::designCell(me.y, me.x, top, left);
        const int row = cell ? cell->first : 0;
        const int col = cell ? cell->second : 0;
        const long long ms = nowMs();
        int clicksReported = 0;
        if ((me.bstate & BUTTON1_CLICKED) != 0) {
            clicksReported = 1;
        } else if ((me.bstate & BUTTON1_DOUBLE_CLICKED) != 0) {
            clicksReported = 2;
        } else if ((me.bstate & BUTTON1_TRIPLE_CLICKED) != 0) {
            clicksReported = 3;
        }
        if (clicksReported > 0 && !cell) {
            clicks.reset();
            return;
        }
        for (int i = 0; i < clicksReported; ++i) {
            events.push_back(clicks.press(row, col, ms));
            if (auto e = clicks.release(row, col, ms)) {
                events.push_back(*e);
            }
        }
        if ((me.bstate & BUTTON1_PRESSED) != 0) {
            if (!cell) {
                clicks.reset();
                return;
            }
            events.push_back(clicks.press(row, col, ms));
        }
        if ((me.bstate & BUTTON1_RELEASED) != 0) {
            if (auto e = clicks.release(row, col, ms)) {
                events.push_back(*e);
            }
        }
    }
};

TerminalConsole::TerminalConsole(bool sound, int pages) : Console(pages), impl_(nullptr) {
    if (!haveTerminal()) {
        throw std::runtime_error("standard input and output must be a terminal");
    }
    if (g_taken.exchange(true)) {
        throw std::runtime_error("the terminal is already in use by another console");
    }
    auto impl = new Impl();
    impl->sound = sound;
    impl->utf8 = startLocale();
    terminal::armRestore({restoreTerminal, suspendTerminal});
    impl->screen = newterm(nullptr, stdout, stdin);
    if (impl->screen == nullptr) {
        terminal::disarmRestore();
        delete impl;
        g_taken = false;
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal type '") +
                                 (term ? term : "") + "'");
    }
    g_cursesOn = true;
    set_term(impl->screen);
    if (capability("cup") == nullptr) {
        // A terminal that cannot place the cursor (TERM=dumb) cannot show the screen.
        restoreTerminal();
        terminal::disarmRestore();
        delscreen(impl->screen);
        delete impl;
        g_taken = false;
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("the terminal type '") + (term ? term : "") +
                                 "' cannot place the cursor");
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(kEscDelayMs);
    start_color();
    impl->pairs.start();
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED |
                  BUTTON1_TRIPLE_CLICKED,
              nullptr);
    mouseinterval(0);
    impl->cursorShapeCap = capability("Ss");
    g_cursorReset = capability("Se");
    impl_ = impl;
}

TerminalConsole::~TerminalConsole() {
    restoreTerminal();
    terminal::disarmRestore();
    if (impl_ != nullptr && impl_->screen != nullptr) {
        delscreen(impl_->screen);
    }
    g_cursorReset = nullptr;
    delete impl_;
    g_taken = false;
}

void TerminalConsole::present() {
    impl_->present(*this, pageCells(visualPage()));
}

std::optional<Event> TerminalConsole::waitEvent(std::optional<std::chrono::milliseconds> timeout) {
    present();
    if (!impl_->events.empty()) {
        Event e = impl_->events.front();
        impl_->events.pop_front();
        return e;
    }
    const auto deadline = timeout ? std::optional(SteadyClock::now() + *timeout) : std::nullopt;
    for (;;) {
        std::optional<int> code = impl_->read(0);
        if (!code) {
            if (deadline && SteadyClock::now() >= *deadline) {
                return std::nullopt;
            }
            // Sleep until a byte arrives, the process is continued, a signal (a resize)
            // comes, or the timeout is due: an idle program does not wake.
            int waitMs = -1;
            if (deadline) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    *deadline - SteadyClock::now());
                waitMs = static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 1 << 30));
            }
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal::wakeFd(), POLLIN, 0}};
            ::poll(fds, fds[1].fd >= 0 ? 2 : 1, waitMs);
            terminal::drainWake();
            present();  // repaints after a resume; otherwise nothing has changed
            continue;
        }
        if (*code == KEY_RESIZE) {
            impl_->full = true;
            impl_->clicks.reset();
            impl_->events.clear();
            present();
            return Event{Event::Type::Resize, 0, 0, 0};
        }
        if (impl_->tooSmall) {
            continue;  // the operator cannot see the screen: input waits for a large window
        }
        if (*code == KEY_MOUSE) {
            impl_->mouse();
            if (!impl_->events.empty()) {
                Event e = impl_->events.front();
                impl_->events.pop_front();
                return e;
            }
            continue;
        }
        if (auto k = terminal::decodeKey(*code, *impl_, impl_->utf8)) {
            return Event{Event::Type::Key, *k, 0, 0};
        }
    }
}

void TerminalConsole::tone(int /*hz*/, int ms) {
    if (!impl_->sound) {
        return;
    }
    // Tones that follow each other without a pause sound as one bell.
    const auto now = SteadyClock::now();
    const auto length = std::chrono::milliseconds(std::max(ms, kTickMs));
    if (now < impl_->quietUntil) {
        impl_->quietUntil += length;
        return;
    }
    ::beep();
    impl_->quietUntil = now + length;
}

}  // namespace dos
