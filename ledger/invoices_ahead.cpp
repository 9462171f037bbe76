#include "ledger/invoices_ahead.h"

#include <algorithm>
#include <utility>

#include "ledger/worker_threads.h"

namespace ledger {

InvoicesAhead::InvoicesAhead(const ClientTable& table, InvoiceLines& lines, std::string runDate,
                             bool feedsItself, std::int32_t firstNumber)
    : table_(table), number_(firstNumber) {
    const std::size_t workers = workerThreads();
    for (std::size_t i = 0; i < workers; ++i) {
        steps_.push_back(std::make_unique<InvoiceSteps>(lines, runDate, feedsItself,
                                                        [this] { return spare(); }));
    }
    for (std::size_t i = 0; i < workers; ++i) {
        threads_.emplace_back(
            [this, &steps = *steps_[i]](std::stop_token stop) { work(std::move(stop), steps); });
    }
}

InvoicesAhead::~InvoicesAhead() {
    {
        std::lock_guard lock(mutex_);
        for (std::jthread& t : threads_) {
            t.request_stop();
        }
    }
    room_.notify_all();
    threads_.clear();  // joined before the rest goes
}

void InvoicesAhead::work(std::stop_token stop, InvoiceSteps& steps) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (claim_ >= table_.clients.size()) {
            const std::uint64_t seen = generation_;
            room_.wait(lock, stop, [&] { return generation_ != seen; });
            continue;
        }
        const std::size_t place = claim_++;
        const std::int32_t number = number_++;  // as if every invoice before were printed
        const std::uint64_t generation = generation_;
        invoices_[place].number = number;
        lock.unlock();
        try {
            // A failure of the invoice ends it with a Fail step (put stops the claims then).
            steps.work(place, table_.clients[place].name, number, [&](InvoiceBatch&& batch) {
                return put(stop, place, generation, std::move(batch));
            });
        } catch (...) {
            lock.lock();
            if (generation_ == generation) {
                failure_ = std::current_exception();
                claim_ = table_.clients.size();
                ready_.notify_all();
            }
            continue;
        }
        lock.lock();
    }
}

bool InvoicesAhead::put(const std::stop_token& stop, std::size_t place, std::uint64_t generation,
                        InvoiceBatch&& batch) {
    std::unique_lock lock(mutex_);
    // The run left an invoice before its end (No at a later sheet): its work stops.
    const auto left = [&] { return generation_ != generation || place < printing_; };
    const auto room = [&] {
        if (left()) {
            return true;
        }
        const std::size_t mine = invoices_[place].batches.size();
        return place == printing_ ? mine < kBatchesAhead : !full_;
    };
    if (!room()) {
        // The invoice is there (the run has not left it): the run wakes its worker when it
        // may go on.
        Invoice& mine = invoices_.at(place);
        mine.workerWaits = true;
        ++waitingForRoom_;
        room_.wait(lock, stop, room);
        --waitingForRoom_;
        if (generation_ == generation && place >= printing_) {
            mine.workerWaits = false;  // still this worker's (else it went with the restart)
        }
    }
    if (stop.stop_requested() || left()) {
        return false;
    }
    if (!batch.steps.empty() && batch.steps.back().kind == InvoiceStep::Kind::Fail) {
        claim_ = table_.clients.size();  // the run ends with this invoice: no more are begun
    }
    invoices_[place].batches.push_back(std::move(batch));
    if (++held_ >= kBatchesAhead) {
        full_ = true;
    }
    if (place == printing_ && runWaits_) {
        ready_.notify_one();
    }
    return true;
}

void InvoicesAhead::drop(std::map<std::size_t, Invoice>::iterator from,
                         std::map<std::size_t, Invoice>::iterator to) {
    for (auto it = from; it != to; ++it) {
        held_ -= it->second.batches.size();
    }
    invoices_.erase(from, to);
    if (full_ && held_ <= kBatchesAhead / 2) {
        full_ = false;
        wakeForRoom();
    }
}

void InvoicesAhead::wakeForRoom() {
    if (waitingForRoom_ > 0) {
        room_.notify_all();
    }
}

void InvoicesAhead::restart(std::size_t place, std::int32_t number) {
    ++generation_;
    drop(invoices_.begin(), invoices_.end());
    full_ = false;
    failure_ = nullptr;
    claim_ = place;
    number_ = number;
    room_.notify_all();
}

InvoiceBatch InvoicesAhead::take(std::unique_lock<std::mutex>& lock) {
    const auto ready = [&] {
        const auto it = invoices_.find(printing_);
        return (it != invoices_.end() && !it->second.batches.empty()) || failure_ != nullptr;
    };
    if (!ready()) {
        runWaits_ = true;
        ready_.wait(lock, ready);
        runWaits_ = false;
    }
    const auto it = invoices_.find(printing_);
    if (it == invoices_.end() || it->second.batches.empty()) {
        std::rethrow_exception(failure_);
    }
    InvoiceBatch batch = std::move(it->second.batches.front());
    it->second.batches.pop_front();
    --held_;
    // The workers go on once half the room is free again, so that each wake-up of one puts
    // many batches instead of one.
    if (full_ && held_ <= kBatchesAhead / 2) {
        full_ = false;
        wakeForRoom();
    } else if (it->second.workerWaits && it->second.batches.size() == kBatchesAhead / 2) {
        wakeForRoom();  // for the worker of the invoice printed
    }
    return batch;
}

InvoiceBatch InvoicesAhead::first(std::size_t place, std::int32_t number) {
    std::unique_lock lock(mutex_);
    // What is left of the invoices before (one the run left part way) goes.
    drop(invoices_.begin(), invoices_.lower_bound(place));
    printing_ = place;
    const auto it = invoices_.find(place);
    if (it == invoices_.end() || it->second.number != number) {
        restart(place, number);
    }
    if (const auto now = invoices_.find(place); now != invoices_.end() && now->second.workerWaits) {
        wakeForRoom();  // the invoice printed now may hold more than the others
    }
    return take(lock);
}

std::string InvoicesAhead::spare() {
    std::lock_guard lock(mutex_);
    if (spares_.empty()) {
        return {};
    }
    std::string bytes = std::move(spares_.back());
    spares_.pop_back();
    return bytes;
}

void InvoicesAhead::giveBack(std::string&& bytes) {
    std::lock_guard lock(mutex_);
    if (spares_.size() < 2 * kBatchesAhead) {
        spares_.push_back(std::move(bytes));
    }
}

InvoiceBatch InvoicesAhead::next() {
    std::unique_lock lock(mutex_);
    return take(lock);
}

}  // namespace ledger
