// What printing a client's invoice does, worked out ahead of the printer: the bytes of its
// sheets and, among them, the questions to the operator, the ends of the sheets and the end of
// the invoice, in the order the printer and the operator meet them. Working them out needs
// neither the printer nor the operator, so the run has it done beside its printing and only
// carries the steps out (InvoicesAhead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/basic.h"
#include "ledger/invoice_lines.h"

namespace ledger {

inline constexpr int kJobsPerPage = 35;

// One thing the run does among the bytes of an invoice, once the bytes before it are printed.
struct InvoiceStep {
    enum class Kind {
        Ask,       // "Print invoice for: <client> ?" before a sheet; the number is taken at the
                   // invoice's first Yes
        EndSheet,  // the end of a sheet (the printer's, or a form feed where it feeds itself)
        PageDone,  // "When page done, Insert New Page" (a printer fed by hand)
        Fail,      // the invoice cannot go on: the batch's failure is thrown here
        Done,      // the invoice is whole, with the batch's sums
    };
    Kind kind;
    std::size_t at;  // the batch's bytes before this offset are printed first
};

// What a whole invoice sums.
struct InvoiceSums {
    dos::basic::Currency total;
    float airline = 0;
    float courier = 0;
    float agent = 0;
};

// A piece of an invoice: its bytes and the steps among them, in order.
struct InvoiceBatch {
    std::string bytes;
    std::vector<InvoiceStep> steps;
    std::exception_ptr failure;  // with a Fail step: a failed read or a sum beyond range
    InvoiceSums sums;            // with a Done step
};

class InvoiceSteps {
  public:
    // Each batch is handed on when it holds about this many bytes, or at the invoice's end.
    static constexpr std::size_t kBatchBytes = 1 << 17;

    // feedsItself: the printer feeds its own sheets (one question per invoice; each sheet
    // ends with a form feed among the bytes).
    // spare: the bytes of a batch that was printed, to be filled again (empty when there are
    // none): new batches reuse memory already mapped instead of each taking new pages.
    using Spare = std::function<std::string()>;
    InvoiceSteps(InvoiceLines& lines, std::string runDate, bool feedsItself, Spare spare = {});

    // Hands the batch on; false: stop working out this invoice.
    using Emit = std::function<bool(InvoiceBatch&&)>;
    // Works out the invoice of the client at place, with its name and number, batch by batch;
    // false when emit said stop. A failure ends the invoice with a Fail step.
    bool work(std::size_t place, std::string_view clientName, std::int32_t number,
              const Emit& emit);

  private:
    // The numbers of the charge texts met so far: an office bills the same few amounts over
    // and over, and each text is converted once (a slot per text of at most 8 bytes; two
    // texts that share a slot take turns).
    class ChargeValues {
      public:
        struct Total {
            dos::basic::Currency amount;  // rounded to 1/10000
            std::string printed;          // in the job line's mask
        };
        // What a job's line and sums need of its charges.
        struct Charges {
            Total total;
            double airline = 0, courier = 0, agent = 0;
        };
        double value(std::string_view text);
        const Total& total(std::string_view text);
        // The job's; set: its set of charges among the run's (InvoiceLines::Cursor::chargeSet),
        // 0 when it has none.
        const Charges& charges(std::uint32_t set, const BillingEntryView& job);

      private:
        static constexpr int kSetBits = 12;
        struct SetSlot {
            std::uint32_t set = 0;  // 0: none yet
            Charges charges;
        };
        void fill(Charges& out, const BillingEntryView& job);
        std::vector<SetSlot> sets_ = std::vector<SetSlot>(1u << kSetBits);
        Charges own_;  // a job's without a set
        static constexpr int kSlotBits = 12;
        static constexpr std::size_t kKeyBytes = 8;
        struct Key {  // a text's bytes and its length
            std::uint64_t bytes = 0;
            std::size_t length = 0;
            friend bool operator==(const Key&, const Key&) = default;
        };
        struct ValueSlot {
            Key key;
            bool used = false;
            double value = 0;
        };
        struct TotalSlot {
            Key key;
            bool used = false;
            Total total;
        };
        static Total makeTotal(std::string_view text);
        static Key keyOf(std::string_view text);
        static std::size_t slotOf(const Key& key);
        std::vector<ValueSlot> values_ = std::vector<ValueSlot>(1u << kSlotBits);
        std::vector<TotalSlot> totals_ = std::vector<TotalSlot>(1u << kSlotBits);
        Total scratch_;
    };

    InvoiceLines& lines_;
    std::string date_;
    bool feedsItself_;
    Spare spare_;
    ChargeValues charges_;
};

}  // namespace ledger
