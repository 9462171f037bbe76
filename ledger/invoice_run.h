// The invoices of a billing run: entries in (BILLING.TMP), sheets plus summaries plus the next
// number out. One numbered invoice per client name, printed on sheets that the operator feeds
// at the questions, one summary line per completed invoice in BILLING.RPT, the next number in
// korv1.inv. The questions and the printer are the caller's: the program asks with message
// boxes and prints on its port, a test or a benchmark answers itself.
//
// An invoice's number is taken before the first byte of the invoice goes to the printer:
// korv1.inv is written (synced) with the number after it first, so that whatever ends the
// run later, every number on paper is below what korv1.inv holds and is never given again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/error.h"

namespace ledger {

inline constexpr std::size_t kInvoiceMemoryBudget = 8u << 20;

enum class Answer { Yes, No, Cancel };

class InvoiceQuestions {
  public:
    virtual ~InvoiceQuestions() = default;
    // "Print invoice for: <client> ?" before each sheet of an invoice.
    virtual Answer printInvoiceFor(std::string_view clientName) = 0;
    // "When page done, Insert New Page" after a full page.
    virtual void pageDone() = 0;
};

// The printer of a run. Its failures leave as PrinterFailure.
class InvoicePrinter {
  public:
    virtual ~InvoicePrinter() = default;
    // The run starts printing: the port is chosen.
    virtual void begin() = 0;
    // Whether the printer feeds its own sheets (no question between pages).
    virtual bool feedsItself() const = 0;
    // A printer that feeds itself ends each sheet with a form feed, which the run puts among
    // the printed bytes; endSheet is the end of a sheet of a hand-fed printer.
    virtual void print(std::string_view bytes) = 0;
    virtual void endSheet() = 0;
    virtual void endRun() = 0;
};

// A failure of the printer during the run (the printer layer's error inside).
struct PrinterFailure {
    dos::DosError error;
};

struct InvoiceRunResult {
    enum class End { NoData, Completed, Cancelled };
    End end = End::Completed;
    float invoices = 0;           // invoices completed
    float grandTotal = 0;         // their amounts
    std::int32_t nextNumber = 0;  // what korv1.inv holds at the end
};

// Prints the invoices of BILLING.TMP. No lines: BILLING.TMP is deleted and nothing else
// happens (End::NoData, the printer untouched). Throws PrinterFailure when the printer fails,
// CutEntry when BILLING.TMP ends in the middle of an entry (before anything is printed) and
// dos::DosError when a file fails or a sum overflows; the run then ends at once.
// memoryBudget: the bytes of the gathered jobs held in memory before they go to a scratch file
// (InvoiceLines); tableRanges: the stretches of BILLING.TMP read at once to find the clients
// (readClientTable; 0: as the machine and the file suit).
InvoiceRunResult runInvoices(InvoiceQuestions& questions, InvoicePrinter& printer,
                             std::size_t memoryBudget = kInvoiceMemoryBudget,
                             std::size_t tableRanges = 0);

}  // namespace ledger
