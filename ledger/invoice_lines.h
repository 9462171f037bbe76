// The items the invoices print of each billed job, gathered client by client in the one
// sequential pass over BILLING.TMP, so that an invoice reads its own jobs as one run of bytes
// instead of touching the lines of a large file one by one all over it.
//
// Each job keeps the six items its invoice line and sums need (destination, reference,
// the four charges) and its date; the job that begins a sheet of its invoice also keeps the
// client's address and city, which that sheet's header prints. What is gathered stays in
// memory up to a budget; beyond it, it goes block by block to a scratch file without a name in
// the directory of BILLING.TMP (it vanishes with the run, or with the program if it is
// killed). Where no scratch file can be made or written, everything stays in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/fs_util.h"
#include "ledger/work_files.h"

namespace ledger {

class InvoiceLines {
  public:
    // jobsPerSheet: every so many jobs of a client a sheet begins (its address and city kept).
    // memoryBudget: the bytes held in memory before they go to the scratch file.
    InvoiceLines(int jobsPerSheet, std::size_t memoryBudget);
    InvoiceLines(const InvoiceLines&) = delete;
    InvoiceLines& operator=(const InvoiceLines&) = delete;

    // The next job of the client at place `client` of the run's table (places count from 0).
    void add(std::size_t client, const BillingEntryView& entry);

    // A client's jobs, in the order they were added. The views of an entry stay valid until
    // the next call of next(); ClientName is empty, and ClientAddress and ClientCity are set
    // only on a job that begins a sheet. A failed read of the scratch file throws DosError.
    class Cursor {
      public:
        bool next(BillingEntryView& entry);

      private:
        friend class InvoiceLines;
        Cursor(InvoiceLines& lines, std::size_t client);
        bool load();
        InvoiceLines& lines_;
        std::size_t client_;
        std::size_t segment_ = 0;  // the next spilled block to read
        bool heldDone_ = false;    // the bytes still in memory were given
        std::string_view rest_;    // what is left of the current block
        int untilSheet_ = 0;       // jobs to give before the next one that begins a sheet
    };
    Cursor jobsOf(std::size_t client) { return Cursor(*this, client); }

    // Whether anything went to the scratch file (for tests).
    bool spilled() const { return spilledBytes_ > 0; }

  private:
    struct Segment {
        std::uint64_t offset;
        std::uint64_t length;
    };
    // Bytes appended at the end without being cleared first.
    class Bytes {
      public:
        // n more bytes at the end, to be written: where they start.
        char* extend(std::size_t n);
        std::string_view view() const { return {data_.get(), size_}; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        void clear() { size_ = 0; }

      private:
        std::unique_ptr<char[]> data_;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };
    // The texts of eight bytes met among the charges and dates, each to a code of two bytes:
    // an office bills the same few amounts on the same few days, so a job keeps five codes in
    // place of forty bytes.
    class ShortTexts {
      public:
        // The code of the text of 8 bytes at p; false when the codes are all taken.
        bool code(const char* p, std::uint16_t& out);
        std::string_view text(std::uint16_t code) const {
            return {reinterpret_cast<const char*>(&texts_[code]), sizeof(std::uint64_t)};
        }

      private:
        static constexpr int kSlotBits = 17;  // twice the codes
        std::vector<std::uint64_t> texts_;
        std::vector<std::uint16_t> slots_ = std::vector<std::uint16_t>(1u << kSlotBits);  // code+1
    };
    struct Client {
        Bytes held;                     // records not yet in the scratch file
        std::vector<Segment> segments;  // the client's blocks in the scratch file, in order
        int untilSheet = 0;             // jobs to add before one begins a sheet
    };
    void spill();
    bool openScratch();

    int jobsPerSheet_;
    std::size_t budget_;
    std::vector<Client> clients_;
    ShortTexts shortTexts_;
    std::size_t heldBytes_ = 0;
    std::uint64_t spilledBytes_ = 0;
    dos::fsutil::Fd scratch_;
    bool scratchFailed_ = false;
    char drive_ = 0;
    std::string readBuffer_;
};

}  // namespace ledger
