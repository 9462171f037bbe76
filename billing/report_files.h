// The work files a billing run leaves for the printed reports: BILLING.TMP (one BillingEntry
// per billed job, which the envelopes read) and BILLING.RPT (one InvoiceSummary per invoice,
// which the billing report reads). Both are lines of comma-separated items ended by CR LF, text
// items in double quotes with their padding, numbers as plain decimal text.
//
// The files are read as a stream, a large block at a time, so that a work file of a million
// jobs never sits in memory whole. Every failure throws dos::DosError.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/basic.h"
#include "dos/recordfile.h"

// The printed reports' own readers, in a namespace of their own beside the billing run's
// (billing/work_files.h), whose entry types share these names.
namespace billing::reports {

inline constexpr std::string_view kBillingWorkFile = "BILLING.TMP";
inline constexpr std::string_view kBillingReportFile = "BILLING.RPT";

// The items of a work file read back one after the other, as INPUT # reads them: a quoted
// item runs to the next double quote and is taken whole, padding included; an unquoted item
// runs to the next comma or line end, its leading and trailing blanks dropped. A line end
// before an item lets the item stand on the next line.
class ItemReader {
  public:
    // Opens dosPath for reading; a missing file is FileNotFound (53).
    explicit ItemReader(std::string_view dosPath);

    // No item is left: only blanks and line ends remain (a Ctrl+Z ends the text).
    bool atEnd();
    // The next item into out (its storage is reused); InputPastEnd (62) when none is left.
    void readItem(std::string& out);
    void skipItem();
    // The next item by the text-to-number rule.
    double readNumber();

    // The next items.size() items as views into the block read, when they lie whole in it
    // (the same rules as readItem); false, and nothing read, when the block ends first. The
    // views hold until the next read.
    bool itemsInBlock(std::span<std::string_view> items);

  private:
    bool fill();  // the next block into the buffer; false at the end of the file
    bool peek(char& c) {
        if (pos_ >= end_ && !fill()) {
            return false;
        }
        c = static_cast<char>(buffer_[pos_]);
        return true;
    }
    void take() { ++pos_; }
    void startItem();
    void item(std::string* out);
    bool quotedInBlock(std::string* out);

    dos::RecordFile file_;
    std::uint64_t length_ = 0;
    std::int64_t nextBlock_ = 1;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool textEnded_ = false;  // Ctrl+Z met
    std::string scratch_;
};

// One billed job of BILLING.TMP (eleven items).
struct BillingEntry {
    std::string clientName;     // 30 characters with their padding
    std::string clientAddress;  // 30
    std::string clientCity;     // 30, city/state/ZIP
    std::string destination;    // 30
    std::string refJob;         // 13
    std::string airlineCharge;  // 8, the text as typed
    std::string courierCharge;  // 8
    std::string agentCharge;    // 8
    std::string totalCharge;    // 8
    std::string jobDate;        // "MM-DD-YY"
    std::int32_t jobNumber = 0;
};

// One invoice of BILLING.RPT (seven items).
struct InvoiceSummary {
    std::string clientName;  // 30 characters with their padding
    // The amounts as read by the text-to-number rule: the invoice's fixed-point total and its
    // airline, courier and agent sums (written from single precision).
    double total = 0;
    double airline = 0;
    double courier = 0;
    double agent = 0;
    std::string date;  // "MM-DD-YYYY" of the run
    std::int32_t invoiceNumber = 0;
};

// The next entry into out; false when no item is left. A file that ends inside an entry
// throws InputPastEnd (62); an invoice number beyond 32 bits throws Overflow (6).
bool readBillingEntry(ItemReader& in, BillingEntry& out);
bool readInvoiceSummary(ItemReader& in, InvoiceSummary& out);

// A client of BILLING.TMP with the address stored on its first line.
struct BilledClient {
    std::string name;
    std::string address;
    std::string city;
};

// The most client names a table of the billing work file holds.
inline constexpr std::size_t kMaxBilledClients = 501;

// The distinct client names of BILLING.TMP (compared as exact text) in order of first
// appearance, each with the address and city of its first line, read in one pass. Empty
// optional when there are more than kMaxBilledClients names.
std::optional<std::vector<BilledClient>> readBilledClients(std::string_view dosPath);

}  // namespace billing::reports
