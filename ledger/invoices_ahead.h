// The invoices of a run worked out on a thread of their own, a few batches ahead of the
// printing (InvoiceSteps): while the run waits on the printer and on korv1.inv, the next
// invoices are put together. The work goes on in table order with each next number, as if
// every invoice were printed; where the run goes otherwise (an invoice skipped before it took
// its number), it starts the work again from there.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>

#include "ledger/client_table.h"
#include "ledger/invoice_steps.h"

namespace ledger {

class InvoicesAhead {
  public:
    // The work starts at once with the first client and firstNumber. The table and lines stay
    // the run's; only this object's thread reads the lines until it is destroyed.
    InvoicesAhead(const ClientTable& table, InvoiceLines& lines, std::string runDate,
                  bool feedsItself, std::int32_t firstNumber);
    ~InvoicesAhead();
    InvoicesAhead(const InvoicesAhead&) = delete;
    InvoicesAhead& operator=(const InvoicesAhead&) = delete;

    // The first batch of the invoice of the client at place with this number (the run's
    // invoices are asked in table order).
    InvoiceBatch first(std::size_t place, std::int32_t number);
    // The invoice's next batch, after its first (until its Fail or Done step).
    InvoiceBatch next();

  private:
    static constexpr std::size_t kBatchesAhead = 32;

    void work(std::stop_token stop);
    InvoiceBatch take();
    void restart(std::size_t place, std::int32_t number);

    const ClientTable& table_;
    InvoiceSteps steps_;
    std::mutex mutex_;
    std::condition_variable_any changed_;  // a batch was put or taken, or the work restarted
    std::deque<InvoiceBatch> ready_;
    std::exception_ptr failure_;    // the thread's own failure (memory): thrown at the next take
    std::uint64_t generation_ = 0;  // counts the restarts; work from before one is dropped
    std::size_t place_ = 0;         // where the work goes on
    std::int32_t number_ = 0;
    bool idle_ = false;    // the work reached the end, or an invoice failed
    std::jthread thread_;  // last: it starts when the rest is there
};

}  // namespace ledger
