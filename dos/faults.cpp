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

}  // namespace

void failNext(FileOp op, ErrorKind kind) {
    std::lock_guard lock(faultMutex());
    armed().push_back({op, kind});
}

void clearFaults() {
    std::lock_guard lock(faultMutex());
    armed().clear();
}

void checkFault(FileOp op, char drive) {
    ErrorKind kind;
    {
        std::lock_guard lock(faultMutex());
        auto& list = armed();
        auto it = std::find_if(list.begin(), list.end(),
                               [op](const Armed& a) { return a.op == FileOp::Any || a.op == op; });
        if (it == list.end()) {
            return;
        }
        kind = it->kind;
        list.erase(it);
    }
    throw DosError(kind, "simulated failure", drive);
}

}  // namespace dos
