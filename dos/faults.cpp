// The armed failures of the test hook. A program thread and a test thread may both reach it, so
// the list is guarded by a mutex; its size is also kept apart, so that the check of an operation
// when nothing is armed (every printed line asks) takes no lock.
#include "dos/faults.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace dos {

namespace {

struct Armed {
    FileOp op;
    ErrorKind kind;
};

std::mutex& faultMutex() {
    static std::mutex m;
    return m;
}

std::vector<Armed>& armed() {
    static std::vector<Armed> list;
    return list;
}

// The size of the list, changed under the mutex.
std::atomic<std::size_t> armedCount{0};

// Whether hard links are refused (refuseHardLinks).
std::atomic<bool> linksRefused{false};

bool matches(const Armed& a, FileOp op) {
    return a.op == op || (a.op == FileOp::Any && op != FileOp::Print);
}

}  // namespace

bool faultArmed(FileOp op) {
    std::lock_guard lock(faultMutex());
    const auto& list = armed();
    return std::any_of(list.begin(), list.end(), [op](const Armed& a) { return matches(a, op); });
}

void failNext(FileOp op, ErrorKind kind) {
    std::lock_guard lock(faultMutex());
    armed().push_back({op, kind});
    armedCount.store(armed().size(), std::memory_order_release);
}

void clearFaults() {
    std::lock_guard lock(faultMutex());
    armed().clear();
    armedCount.store(0, std::memory_order_release);
    linksRefused.store(false);
}

void refuseHardLinks(bool refuse) {
    linksRefused.store(refuse);
}

bool hardLinksRefused() {
    return linksRefused.load();
}

void checkFault(FileOp op, char drive) {
    if (armedCount.load(std::memory_order_acquire) == 0) {
        return;
    }
    ErrorKind kind;
    {
        std::lock_guard lock(faultMutex());
        auto& list = armed();
        auto it =
            std::find_if(list.begin(), list.end(), [op](const Armed& a) { return matches(a, op); });
        if (it == list.end()) {
            return;
        }
        kind = it->kind;
        list.erase(it);
        armedCount.store(list.size(), std::memory_order_release);
    }
    throw DosError(kind, "simulated failure", drive);
}

}  // namespace dos
