// The console on a real terminal. The 80 x 25 design is drawn centred in the window; only the
// cells that changed since the last presented screen are sent, by our own writer, which sends
// colours and attributes only when they change. ncursesw reads the keys and the mouse, clears
// the screen for a full repaint, shows the too-small message and gives the terminal back.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <poll.h>

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "dos/terminal_charset.h"
#include "dos/terminal_colours.h"
#include "dos/terminal_console.h"
#include "dos/terminal_glyphs.h"
#include "dos/terminal_input.h"
#include "dos/terminal_output.h"
#include "dos/terminal_signals.h"

namespace dos {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kEscDelayMs = 25;
constexpr int kFollowMs = 10;  // how long the rest of one key's codes may take to arrive
constexpr const char* kTooSmall = "Please enlarge the terminal to 80 x 25";
constexpr const char* kHowToEnlarge = ": resize it, or stty rows 25)";

std::atomic<bool> g_taken{false};     // a TerminalConsole exists
std::atomic<bool> g_cursesOn{false};  // curses holds the terminal
const char* g_cursorReset = nullptr;  // terminfo Se: the terminal's own cursor shape
// The normal attributes and colours (sgr0, op): curses does not know the pen our writer left.
char g_penReset[64] = {};
std::size_t g_penResetSize = 0;

// Writes all of bytes to the terminal (also from a signal handler).
void send(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void giveBack() {
    send(g_penReset, g_penResetSize);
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

// The terminal's character set is the locale's, as for every program on the terminal, and
// comes from LC_CTYPE only: the number rules must not meet a decimal comma.
terminal::Charset startLocale() {
    std::setlocale(LC_CTYPE, "");
    return terminal::charsetOf(nl_langinfo(CODESET));
}

// The byte that shows a line-drawing key in the terminal's line-drawing set (known once curses
// has started), where the terminal has one.
std::optional<char> terminalLineDrawing(char key) {
    const chtype ch = NCURSES_ACS(key);
    if ((ch & A_ALTCHARSET) == 0) {
        return std::nullopt;  // curses's own ASCII stand-in: ours are used instead
    }
    return static_cast<char>(ch & A_CHARTEXT);
}

// Words into lines of at most width columns (a longer word is cut).
std::vector<std::string> wrapWords(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word =
            text.substr(at, end - at).substr(0, static_cast<std::size_t>(width));
        at = end + 1;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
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
    bool armed = false;  // the signal handlers restore the terminal
    bool sound = true;
    terminal::Charset charset;
    std::string clearAtExit;  // a terminal without a screen of its own for us: clear
    terminal::ScreenWriter writer{{}, terminal::Palette::None, 0};
    terminal::GlyphTable glyphs;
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

    // Claims the terminal for this console; the one way back is the destructor.
    Impl() {
        if (g_taken.exchange(true)) {
            throw std::runtime_error("the terminal is already in use by another console");
        }
    }
    ~Impl() {
        const bool held = g_cursesOn;
        restoreTerminal();
        if (held && !clearAtExit.empty()) {
            // Without an alternate screen our last screen would stay around the shell prompt.
            send(clearAtExit.data(), clearAtExit.size());
        }
        if (armed) {
            terminal::disarmRestore();
        }
        if (screen != nullptr) {
            delscreen(screen);
        }
        g_cursorReset = nullptr;
        g_penResetSize = 0;
        g_taken = false;
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Takes over the terminal: curses for input, our writer for output.
    void start() {
        charset = startLocale();
        terminal::armRestore({restoreTerminal, suspendTerminal});
        armed = true;
        screen = newterm(nullptr, stdout, stdin);
        const char* term = std::getenv("TERM");
        if (screen == nullptr) {
            throw std::runtime_error(std::string("cannot use the terminal type '") +
                                     (term ? term : "") + "'");
        }
        g_cursesOn = true;
        set_term(screen);
        if (capability("cup") == nullptr) {
            // A terminal that cannot place the cursor (TERM=dumb) cannot show the screen.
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
        terminal::Palette palette = terminal::Palette::None;
        if (has_colors()) {
            // The screen cleared by curses is light grey on black, the PC's normal text colour.
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
            palette = terminal::paletteOf(COLORS);
        }
        mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED |
                      BUTTON1_TRIPLE_CLICKED,
                  nullptr);
        mouseinterval(0);
        cursorShapeCap = capability("Ss");
        g_cursorReset = capability("Se");
        if (capability("smcup") == nullptr && capability("clear") != nullptr) {
            clearAtExit = terminal::withoutPadding(capability("clear"));
        }
        startWriter(palette);
    }

    void startWriter(terminal::Palette palette) {
        auto cap = [](const char* name) {
            const char* s = capability(name);
            return s != nullptr ? std::string(s) : std::string();
        };
        terminal::Capabilities caps{cap("sgr0"),  cap("bold"),  cap("blink"), cap("rev"),
                                    cap("smacs"), cap("rmacs"), cap("setaf"), cap("setab"),
                                    cap("setf"),  cap("setb"),  cap("cup"),   cap("cuf"),
                                    cap("cub"),   cap("hpa"),   cap("cub1")};
        caps.cornerScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
        const std::string reset = caps.sgr0 + cap("op");
        if (reset.size() < sizeof g_penReset) {
            std::memcpy(g_penReset, reset.data(), reset.size());
            g_penResetSize = reset.size();
        }
        writer = terminal::ScreenWriter(std::move(caps), palette, COLS);
        if (charset.utf8) {
            glyphs = terminal::utf8Glyphs();
            for (int i = 0; i < 256; ++i) {
                const int w =
                    ::wcwidth(static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(i))));
                glyphs[static_cast<std::size_t>(i)].width = w;
            }
        } else {
            glyphs = terminal::byteGlyphs(charset, terminalLineDrawing);
        }
    }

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

    // Curses clears the screen (and after a stop takes the terminal back): the pen it
    // believes set is the normal one, and where our writer left the cursor is unknown after.
    void clearScreen() {
        writer.resetPen();
        flush();
        clearok(curscr, TRUE);
        wnoutrefresh(stdscr);
        doupdate();
        writer.forget();
        writer.setSize(LINES, COLS);
    }

    void flush() {
        const std::string bytes = writer.take();
        send(bytes.data(), bytes.size());
    }

    // What to do, in lines that fit the window, centred.
    void drawTooSmall() {
        werase(stdscr);
        const int width = std::max(1, COLS);
        std::vector<std::string> lines = wrapWords(kTooSmall, width);
        const std::string how =
            "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + kHowToEnlarge;
        for (std::string& line : wrapWords(how, width)) {
            lines.push_back(std::move(line));
        }
        const int y = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
        for (int i = 0; i < static_cast<int>(lines.size()) && y + i < LINES; ++i) {
            const std::string& line = lines[static_cast<std::size_t>(i)];
            mvwaddnstr(stdscr, y + i, std::max(0, (COLS - static_cast<int>(line.size())) / 2),
                       line.c_str(), COLS);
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
        if (tooSmall) {
            if (full) {
                drawTooSmall();
                clearScreen();
            }
            full = false;
            setCursorMode(0);
            return;
        }
        if (full) {
            werase(stdscr);
            clearScreen();
        }
        const bool block = con.cursorShape() == CursorShape::Block;
        const bool visible = con.cursorVisible();
        if (!visible) {
            setCursorMode(0);
        }
        writer.paint(shown, page, full, top, left, glyphs);
        full = false;
        if (visible) {
            writer.moveTo(top + con.cursorRow() - 1, left + con.cursorCol() - 1);
        }
        flush();
        if (!visible) {
            return;
        }
        setCursorMode(block ? 2 : 1);
        // DECSCUSR: a blinking block (1) or a blinking underline (3), where the terminal has it;
        // after the visibility request, which on some terminals sets the blink.
        const int shape = block ? 1 : 3;
        if (cursorShapeCap != nullptr && shape != shapeSent) {
            writer.append(tiparm(cursorShapeCap, shape));
            flush();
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

TerminalConsole::TerminalConsole(bool sound, int pages) : Console(pages) {
    if (!haveTerminal()) {
        throw std::runtime_error("standard input and output must be a terminal");
    }
    auto impl = std::make_unique<Impl>();
    impl->sound = sound;
    impl->start();
    impl_ = std::move(impl);
}

TerminalConsole::~TerminalConsole() = default;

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
            pollfd fds[3] = {
                {STDIN_FILENO, POLLIN, 0}, {terminal::wakeFd(), POLLIN, 0}, {watchFd_, POLLIN, 0}};
            ::poll(fds, 3, waitMs);  // a negative descriptor is not waited on
            terminal::drainWake();
            present();  // repaints after a resume; otherwise nothing has changed
            if (watchFd_ >= 0 && (fds[2].revents & POLLIN) != 0) {
                return Event{Event::Type::Changed, 0, 0, 0};
            }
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
        if (auto k = terminal::decodeKey(*code, *impl_, impl_->charset)) {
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
