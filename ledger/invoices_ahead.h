// The invoices of a run worked out on threads of their own, ahead of the printing
// (InvoiceSteps): while the run waits on the printer and on korv1.inv, the next invoices are
// put together, each by one of a few workers, and handed to the run batch by batch in table
// order. The work goes on in table order with each next number, as if every invoice were
// printed; where the run goes otherwise (an invoice skipped before it took its number), it
// starts the work again from there.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "ledger/client_table.h"
#include "ledger/invoice_steps.h"

namespace ledger {

class InvoicesAhead {
  public:
    // The work starts at once with the first client and firstNumber. The table and lines stay
    // the run's; the workers read the lines until this object is destroyed.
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
    // The bytes of a batch the run has printed, for a worker to fill again.
    void giveBack(std::string&& bytes);

  private:
    // Batches held ahead of the one the run prints: at most this many of the invoice it
    // prints, and as many more of the invoices after it (once they are reached, the workers
    // wait until half of them are printed).
    static constexpr std::size_t kBatchesAhead = 32;

    // The batches of one invoice, as its worker hands them on.
    struct Invoice {
        std::int32_t number = 0;
        std::deque<InvoiceBatch> batches;
        bool workerWaits = false;  // its worker waits in put for room
    };

    void work(std::stop_token stop, InvoiceSteps& steps);
    std::string spare();
    bool put(const std::stop_token& stop, std::size_t place, std::uint64_t generation,
             InvoiceBatch&& batch);
    InvoiceBatch take(std::unique_lock<std::mutex>& lock);
    void restart(std::size_t place, std::int32_t number);
    void wakeForRoom();  // the workers that wait for room, if any
    void drop(std::map<std::size_t, Invoice>::iterator from,
              std::map<std::size_t, Invoice>::iterator to);

    const ClientTable& table_;
    std::vector<std::unique_ptr<InvoiceSteps>> steps_;  // a worker's each
    std::mutex mutex_;
    std::condition_variable_any room_;   // for the workers: room for a batch, a restart, the end
    std::condition_variable_any ready_;  // for the run: a batch of the invoice it prints
    std::map<std::size_t, Invoice> invoices_;  // by place: those claimed and not yet printed
    std::size_t held_ = 0;                     // their batches
    std::size_t waitingForRoom_ = 0;           // workers waiting in put
    bool runWaits_ = false;                    // the run waits for a batch of the invoice it prints
    bool full_ = false;         // held_ reached its most: the workers wait till half of it is taken
    std::size_t printing_ = 0;  // the place of the invoice the run prints
    std::vector<std::string> spares_;    // printed batches' bytes, to be filled again
    std::exception_ptr failure_;         // a worker's own failure (memory): thrown at the next take
    std::uint64_t generation_ = 0;       // counts the restarts; work from before one is dropped
    std::size_t claim_ = 0;              // the next invoice a worker takes up
    std::int32_t number_ = 0;            // its number
    std::vector<std::jthread> threads_;  // last: they start when the rest is there
};

}  // namespace ledger
