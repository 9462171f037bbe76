#include "ledger/invoices_ahead.h"

#include <utility>

namespace ledger {

InvoicesAhead::InvoicesAhead(const ClientTable& table, InvoiceLines& lines, std::string runDate,
                             bool feedsItself, std::int32_t firstNumber)
    : table_(table),
      steps_(lines, std::move(runDate), feedsItself),
      number_(firstNumber),
      thread_([this](std::stop_token stop) { work(std::move(stop)); }) {}

InvoicesAhead::~InvoicesAhead() {
    thread_.request_stop();
    changed_.notify_all();
    // the jthread joins
}

void InvoicesAhead::work(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (idle_ || place_ >= table_.clients.size()) {
            const std::uint64_t seen = generation_;
            changed_.wait(lock, stop, [&] { return generation_ != seen; });
            continue;
        }
        const std::size_t place = place_;
        const std::int32_t number = number_;
        const std::uint64_t generation = generation_;
        lock.unlock();
        bool whole = false;
        try {
            whole =
                steps_.work(place, table_.clients[place].name, number, [&](InvoiceBatch&& batch) {
                    std::unique_lock put(mutex_);
                    changed_.wait(put, stop, [&] {
                        return ready_.size() < kBatchesAhead || generation_ != generation;
                    });
                    if (stop.stop_requested() || generation_ != generation) {
                        return false;
                    }
                    ready_.push_back(std::move(batch));
                    changed_.notify_all();
                    return true;
                });
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            idle_ = true;
            changed_.notify_all();
            continue;
        }
        lock.lock();
        if (generation_ != generation) {
            continue;  // started again elsewhere
        }
        if (!whole) {
            idle_ = true;  // the invoice failed: the run ends with it
            continue;
        }
        ++place_;
        ++number_;  // as if it were printed
    }
}

InvoiceBatch InvoicesAhead::take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || failure_ != nullptr; });
    if (ready_.empty()) {
        std::rethrow_exception(failure_);
    }
    InvoiceBatch batch = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return batch;
}

void InvoicesAhead::restart(std::size_t place, std::int32_t number) {
    std::lock_guard lock(mutex_);
    ++generation_;
    ready_.clear();
    failure_ = nullptr;
    place_ = place;
    number_ = number;
    idle_ = false;
    changed_.notify_all();
}

InvoiceBatch InvoicesAhead::first(std::size_t place, std::int32_t number) {
    for (;;) {
        InvoiceBatch batch = take();
        if (batch.place < place) {
            continue;  // the rest of an invoice the run left part way
        }
        if (batch.first && batch.place == place && batch.number == number) {
            return batch;
        }
        restart(place, number);
    }
}

InvoiceBatch InvoicesAhead::next() {
    return take();
}

}  // namespace ledger
