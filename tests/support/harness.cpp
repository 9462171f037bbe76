/*
 * Runs a text-mode program on its own thread and lets a test drive it in strict turns. Input calls
 * queue keys, text or clicks in the virtual console, or leave a function to run, then hand over
 * the turn and block until the program goes idle or ends. The idle callback hands the turn back,
 * so the screen, dialogs and tones are read while the program waits. The turn, stop, finished and
 * failure state shared by both threads is guarded by one mutex and one condition variable. A
 * separate machine object installs the file system, printers and fixed clock that the program
 * sees, and removes them at the end.
 */
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dos/cp437.h"
#include "toolkit/application.h"

namespace korvtest {

// ---- Machine ----

Machine::Machine(dos::DateTime today) {
    configure(dos::DeviceConfig::defaults(""));
    setToday(today);
}

Machine::~Machine() {
    // The globals hold raw pointers to objects this Machine owns, so they are cleared before the
    // members are destroyed.
    dos::setPrinters(nullptr);
    dos::setFiles(nullptr);
    dos::setFixedTime(std::nullopt);
}

void Machine::setToday(dos::DateTime t) {
    dos::setFixedTime(t);
}

void Machine::configure(dos::DeviceConfig config) {
    config_ = std::move(config);
    auto files = std::make_unique<dos::FileSystem>(config_, dir_.path());
    auto printers = std::make_unique<dos::Printers>(config_, dir_.path().string());
    // The globals move to the new objects first; the assignments below then destroy the old ones,
    // which nothing global points to by then.
    dos::setFiles(files.get());
    dos::setPrinters(printers.get());
    files_ = std::move(files);
    printers_ = std::move(printers);
}

// ---- Harness ----

Harness::Harness(dos::DateTime today) : machine_(today) {
    tk::reset();
    dos::setConsole(&console_);
    console_.onIdle = [this] { onIdle(); };
    tk::setDialogObserver({
        [this](const tk::Dialog& d) { dialogs_.push_back(d); },
        [this](const tk::Dialog& d) {
            // Dialogs are kept as copies, so a later state of a dialog is written over the copy
            // with the same id.
            for (auto& shown : dialogs_) {
                if (shown.id == d.id) {
                    shown = d;
                }
            }
        },
    });
}

Harness::~Harness() {
    // The program thread must be joined first: it uses the console, the observer and the toolkit
    // state torn down below.
    stop();
    tk::setDialogObserver({});
    tk::reset();
    console_.onIdle = nullptr;
    dos::setConsole(nullptr);
}

void Harness::start(std::function<void()> program) {
    if (started_) {
        ADD_FAILURE() << "Harness::start called twice";
        return;
    }
    started_ = true;
    {
        // Set before the thread exists; otherwise the wait below could find the turn already given
        // back and return before the program has run.
        std::lock_guard lock(mutex_);
        finished_ = false;
        programTurn_ = true;
    }
    thread_ = std::thread([this, program = std::move(program)] {
        try {
            program();
        } catch (const Stop&) {
        } catch (...) {
            // This lock ends with the handler, so the one below can take the same mutex.
            std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        finished_ = true;
        programTurn_ = false;
        cv_.notify_all();
    });
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !programTurn_; });
    lock.unlock();
    rethrowProgramFailure();
}

// Runs on the program's thread whenever the console has nothing to do. Gives the turn to the test,
// sleeps until it comes back, then runs the function left by run(), if there is one.
void Harness::onIdle() {
    std::unique_lock lock(mutex_);
    // Once stopping, stop() is waiting in join and gives no further turn, so an idle call made
    // during unwinding must throw again instead of waiting forever.
    if (stopping_) {
        throw Stop{};
    }
    programTurn_ = false;
    cv_.notify_all();
    cv_.wait(lock, [this] { return programTurn_; });
    if (stopping_) {
        throw Stop{};
    }
    if (!call_) {
        return;
    }
    auto fn = std::move(call_);
    // A moved-from std::function has an unspecified value; clearing it keeps the next turn from
    // running it again.
    call_ = nullptr;
    // fn may itself reach the idle callback, for instance by waiting for input, and that locks the
    // mutex again.
    lock.unlock();
    try {
        tk::HandlerScope scope;
        fn();
    } catch (const Stop&) {
        throw;
    } catch (...) {
        std::lock_guard failureLock(mutex_);
        // Kept for the test thread to report at the end of this turn; the program itself goes on
        // running.
        failure_ = std::current_exception();
    }
    // Wake the event loop so that it looks at what fn changed (a form shown or unloaded, the
    // program ended); the toolkit ignores the event itself.
    if (console_.pending() == 0) {
        console_.pushEvent({dos::Event::Type::Resize, 0, 0, 0});
    }
}

void Harness::resumeAndWait() {
    std::unique_lock lock(mutex_);
    if (finished_) {
        lock.unlock();
        ADD_FAILURE() << "the program is not running (it ended or was never started); input "
                         "ignored. Screen:\n"
                      << screenText();
        return;
    }
    programTurn_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return !programTurn_; });
    lock.unlock();
    rethrowProgramFailure();
}

void Harness::rethrowProgramFailure() {
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock, so each failure is reported once.
        failure = std::exchange(failure_, nullptr);
    }
    if (!failure) {
        return;
    }
    try {
        // Rethrown only to read its message; it ends as a test failure, which lets the destructor
        // come through here by way of stop().
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the program threw: " << e.what() << "\nScreen:\n" << screenText();
    } catch (...) {
        ADD_FAILURE() << "the program threw a non-standard exception\nScreen:\n" << screenText();
    }
}

void Harness::stop() {
    // Makes a second stop(), such as the destructor's, do nothing.
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        programTurn_ = true;
        cv_.notify_all();
    }
    thread_.join();
    rethrowProgramFailure();
}

void Harness::type(std::string_view text) {
    console_.pushText(text);
    resumeAndWait();
}

void Harness::press(int key) {
    console_.pushKey(key);
    resumeAndWait();
}

void Harness::press(std::initializer_list<int> keys) {
    console_.pushKeys(keys);
    resumeAndWait();
}

void Harness::click(int row, int col) {
    console_.pushClick(row, col);
    resumeAndWait();
}

void Harness::doubleClick(int row, int col) {
    console_.pushDoubleClick(row, col);
    resumeAndWait();
}

void Harness::run(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        call_ = std::move(fn);
    }
    resumeAndWait();
}

std::string Harness::screenText() const {
    return console_.pageText(console_.visualPage());
}

std::string Harness::picture(int top, int left, int height, int width) const {
    std::string out;
    // Rows and columns count from 1 and are clipped at the screen's edge: top = kRows with height
    // 3 gives one line.
    for (int r = top; r < top + height && r <= dos::Console::kRows; ++r) {
        std::u32string line;
        for (int c = left; c < left + width && c <= dos::Console::kCols; ++c) {
            line += dos::cp437ToUnicode(cell(r, c).ch);
        }
        while (!line.empty() && line.back() == U' ') {
            line.pop_back();
        }
        for (char32_t u : line) {
            dos::appendUtf8(out, u);
        }
        out += '\n';
    }
    return out;
}

std::string Harness::picture(const tk::Form& form) const {
    const tk::Rect r = form.screenRect();
    // The form's rectangle counts from 0, screen cells from 1: a form at 0, 0 starts at cell 1, 1.
    return picture(r.top + 1, r.left + 1, r.height, r.width);
}

std::string Harness::row(int n) const {
    return console_.rowText(console_.visualPage(), n);
}

bool Harness::shows(std::string_view text) const {
    return screenText().find(text) != std::string::npos;
}

std::pair<int, int> Harness::find(std::string_view text, int fromRow) const {
    for (int r = fromRow; r <= dos::Console::kRows; ++r) {
        const std::size_t c = row(r).find(text);
        if (c != std::string::npos) {
            return {r, static_cast<int>(c) + 1};
        }
    }
    // Row 0 means not found.
    return {0, 0};
}

void Harness::clickText(std::string_view text, int fromRow) {
    const auto [r, c] = find(text, fromRow);
    // A failed ASSERT leaves only this function: no click is sent, and the calling test carries
    // on.
    ASSERT_NE(r, 0) << "not on the screen: " << text << "\n" << screenText();
    click(r, c);
}

void Harness::doubleClickText(std::string_view text, int fromRow) {
    const auto [r, c] = find(text, fromRow);
    ASSERT_NE(r, 0) << "not on the screen: " << text << "\n" << screenText();
    doubleClick(r, c);
}

dos::Cell Harness::cell(int row, int col) const {
    return console_.cell(console_.visualPage(), row, col);
}

int Harness::cursorRow() const {
    return console_.cursorRow();
}
int Harness::cursorCol() const {
    return console_.cursorCol();
}

tk::Dialog Harness::lastMessage() const {
    if (dialogs_.empty()) {
        ADD_FAILURE() << "no message box or input box was shown. Screen:\n" << screenText();
        return {};
    }
    return dialogs_.back();
}

std::optional<tk::Dialog> Harness::openMessage() const {
    return tk::openDialog();
}

const std::vector<dos::VirtualConsole::Tone>& Harness::tones() const {
    return console_.tones();
}

void Harness::clearTones() {
    console_.clearTones();
}

std::string Harness::printed(std::string_view port) const {
    return dos::printers().printed(port);
}

}  // namespace korvtest
