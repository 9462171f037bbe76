// The armed failures of the test hook. A program thread and a test thread may both reach it, so
// the list is guarded by a mutex.
#include "dos/faults.h"

#include <algorithm>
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

bool& linksRefused() {
    static bool refused = false;
    return refused;
}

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
}

void clearFaults() {
    std::lock_guard lock(faultMutex());
    armed().clear();
    linksRefused() = false;
}

void refuseHardLinks(bool refuse) {
    std::lock_guard lock(faultMutex());
    linksRefused() = refuse;
}

bool hardLinksRefused() {
    std::lock_guard lock(faultMutex());
    return linksRefused();
}

void checkFault(FileOp op, char drive) {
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
    }
    throw DosError(kind, "simulated failure", drive);
}

}  // namespace dos
