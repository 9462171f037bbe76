// The console held in memory: a scripted queue of input events, recorded tones and a count of
// presented frames. A program that waits for input the script does not hold is stopped with
// ScriptExhausted rather than left hanging.
#include <string>

#include "dos/virtual_console.h"

namespace dos {

namespace {

// The text of the shown page goes into the message, so that a stopped script tells where the
// program stood.
std::string exhaustedMessage(const Console& c, const std::string& what) {
    std::string msg = "virtual console: " + what + "; the shown page (" +
                      std::to_string(c.visualPage()) + ") reads:\n";
    msg += c.pageText(c.visualPage());
    return msg;
}

}  // namespace

VirtualConsole::VirtualConsole(int pages) : Console(pages) {}

void VirtualConsole::pushKey(int key) {
    Event e;
    e.type = Event::Type::Key;
    e.key = key;
    pushEvent(e);
}

void VirtualConsole::pushKeys(std::initializer_list<int> keys) {
    for (int k : keys) {
        pushKey(k);
    }
}

void VirtualConsole::pushText(std::string_view cp437) {
    for (char ch : cp437) {
        // Through uint8_t a byte above 127 stays positive where char is signed: 0x82 becomes key
        // 130, not -126.
        pushKey(static_cast<std::uint8_t>(ch));
    }
}

void VirtualConsole::pushClick(int row, int col) {
    pushEvent({Event::Type::MouseDown, 0, row, col});
    pushEvent({Event::Type::Click, 0, row, col});
}

void VirtualConsole::pushDoubleClick(int row, int col) {
    pushClick(row, col);
    pushEvent({Event::Type::MouseDown, 0, row, col});
    pushEvent({Event::Type::DoubleClick, 0, row, col});
}

void VirtualConsole::pushEvent(const Event& e) {
    std::lock_guard lock(mutex_);
    queue_.push_back(e);
}

std::size_t VirtualConsole::pending() const {
    std::lock_guard lock(mutex_);
    // Events before next_ have been taken but stay in the queue until it is used up.
    return queue_.size() - next_;
}

std::optional<Event> VirtualConsole::takeEvent() {
    std::lock_guard lock(mutex_);
    if (next_ == queue_.size()) {
        return std::nullopt;
    }
    Event e = queue_[next_++];
    // Taking an event only advances next_; the storage is emptied once the last one is out, so no
    // elements are shifted on each take.
    if (next_ == queue_.size()) {
        queue_.clear();
        next_ = 0;
    }
    return e;
}

void VirtualConsole::present() {
    ++presents_;
}

// Each wait counts as a presented frame, then a queued event is returned at once. Without one, a
// timed wait does not sleep: it adds its timeout to waitedMs_ and returns nothing. At 100 ms a
// poll, 864000 empty polls reach the limit of 86400000 ms and the next one throws. onIdle is not
// called for timed waits.
std::optional<Event> VirtualConsole::waitEvent(std::optional<std::chrono::milliseconds> timeout) {
    present();
    if (auto e = takeEvent()) {
        return e;
    }
    if (timeout) {
        waitedMs_ += timeout->count();
        if (waitedMs_ > kMaxWaitedMs) {
            throw ScriptExhausted(exhaustedMessage(
                *this, "the program kept polling for input that the script does not hold"));
        }
        return std::nullopt;
    }
    if (onIdle) {
        // Runs with mutex_ released, since the callback may push events and pushEvent takes the
        // same non-recursive lock.
        onIdle();
        if (auto e = takeEvent()) {
            return e;
        }
    }
    throw ScriptExhausted(
        exhaustedMessage(*this, "the program waits for input but the script has run out"));
}

void VirtualConsole::tone(int hz, int ms) {
    tones_.push_back({hz, ms});
}

}  // namespace dos
