#include "dos/pdf_pages.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <utility>

namespace dos {

namespace {

// The count set by the test hook, or -1.
std::atomic<long> workersSet{-1};

}  // namespace

std::size_t PagePool::defaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min<std::size_t>(3, cores - 1);
}

void PagePool::setWorkers(std::optional<std::size_t> workers) {
    workersSet = workers ? static_cast<long>(*workers) : -1;
}

std::size_t PagePool::workersNow() {
    const long set = workersSet;
    return set >= 0 ? static_cast<std::size_t>(set) : defaultWorkers();
}

PagePool::PagePool(std::size_t workers, const std::function<Compress()>& make, Done done)
    : done_(std::move(done)) {
    here_ = make();
    if (workers == 0) {
        return;
    }
    batches_.resize(kBatches);
    workers_ = std::make_unique<Worker[]>(workers);
    for (std::size_t i = 0; i < workers; ++i) {
        workers_[i].compress = make();
    }
    threads_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this, i](const std::stop_token& stop) { work(stop, i); });
        } catch (const std::system_error&) {
            break;  // the workers started so far do the work
        }
    }
    if (threads_.empty()) {
        workers_.reset();
        batches_.clear();
    }
}

PagePool::~PagePool() {
    {
        std::lock_guard lock(mutex_);
        for (std::jthread& t : threads_) {
            t.request_stop();
        }
    }
    threads_.clear();  // joined before the rest goes
}

// Worker n takes up a batch while more than n wait: the first does the work alone while it
// keeps up (its deflater's tables stay in its core's cache, and only it is woken), the others
// join in as batches pile up.
void PagePool::work(const std::stop_token& stop, std::size_t index) {
    Worker& me = workers_[index];
    std::unique_lock lock(mutex_);
    for (;;) {
        if (put_ - claimed_ <= index) {
            me.asleep = true;
            const bool batch = me.wake.wait(lock, stop, [&] { return put_ - claimed_ > index; });
            me.asleep = false;
            if (!batch) {
                return;  // stopped
            }
        }
        if (stop.stop_requested()) {
            return;
        }
        compressBatch(lock, batches_[claimed_++ % kBatches], me.compress);
    }
}

void PagePool::compressBatch(std::unique_lock<std::mutex>& lock, Batch& b, Compress& compress) {
    lock.unlock();
    std::size_t failedAt = kBatch;
    std::exception_ptr failure;
    for (std::size_t i = 0; i < b.pages; ++i) {
        b.compressed[i].clear();
        try {
            compress(b.texts[i], b.compressed[i]);
        } catch (...) {
            failure = std::current_exception();
            failedAt = i;
            break;
        }
    }
    lock.lock();
    b.failure = std::move(failure);
    b.failedAt = failedAt;
    b.done = true;
    if (waiting_ && &b == &batches_[taken_ % kBatches]) {
        ready_.notify_one();
    }
}

void PagePool::publish() {
    if (filling_ == 0) {
        return;
    }
    batches_[put_ % kBatches].pages = std::exchange(filling_, 0);
    ++put_;
    // The workers that now have work and sleep (as a rule the first alone).
    const std::uint64_t waiting = std::min<std::uint64_t>(put_ - claimed_, threads_.size());
    for (std::size_t i = 0; i < waiting; ++i) {
        if (workers_[i].asleep) {
            workers_[i].wake.notify_one();
        }
    }
}

void PagePool::take(std::unique_lock<std::mutex>& lock, std::uint64_t until) {
    while (taken_ < put_) {
        Batch& b = batches_[taken_ % kBatches];
        if (!b.done) {
            if (taken_ >= until) {
                return;
            }
            if (claimed_ < put_) {
                // A batch no worker has taken up yet (they may wait long for a core): this
                // thread compresses it rather than wait.
                compressBatch(lock, batches_[claimed_++ % kBatches], here_);
                continue;
            }
            waiting_ = true;
            ready_.wait(lock, [&] { return b.done; });
            waiting_ = false;
        }
        ++taken_;
        b.done = false;
        // The batch is the printing thread's again: it is read unlocked, and filled again
        // by put only after this.
        lock.unlock();
        const std::size_t pages = b.failure ? b.failedAt : b.pages;
        for (std::size_t i = 0; i < pages; ++i) {
            done_(b.compressed[i]);
        }
        if (b.failure) {
            failure_ = std::exchange(b.failure, nullptr);
            fail();
        }
        lock.lock();
    }
}

void PagePool::fail() {
    std::rethrow_exception(failure_);
}

void PagePool::put(std::string& text) {
    if (threads_.empty()) {
        hereOut_.clear();
        here_(text, hereOut_);
        text.clear();
        done_(hereOut_);
        return;
    }
    // put_, taken_ and the batch being filled change only on this thread.
    if (failure_) {
        fail();
    }
    if (filling_ == 0 && put_ - taken_ == kBatches) {
        std::unique_lock lock(mutex_);
        take(lock, taken_ + 1);  // the oldest, in the next batch's place
    }
    // Copied, so that the printing thread draws every page into the one buffer its core
    // holds, and a worker's core holds the batch's.
    batches_[put_ % kBatches].texts[filling_++].assign(text);
    text.clear();
    if (filling_ == kBatch) {
        std::unique_lock lock(mutex_);
        publish();
        take(lock, 0);
    }
}

void PagePool::finish() {
    if (threads_.empty()) {
        return;
    }
    if (failure_) {
        fail();
    }
    std::unique_lock lock(mutex_);
    publish();
    take(lock, put_);
}

}  // namespace dos
