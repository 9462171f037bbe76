// The items the invoices print of each billed job, gathered client by client in the one
// sequential pass over BILLING.TMP, so that an invoice reads its own jobs as one run of bytes
// instead of touching the lines of a large file one by one all over it.
//
// Each job keeps the six items its invoice line and sums need (destination, reference,
// the four charges) and its date: usually the destination and reference without their
// trailing blanks, and the four charges and the date as the code of their set among the
// part's (an office bills the same few amounts on the same few days; chargeSet() tells a
// set's jobs apart, so that its sums are worked out once). The client's address and city are
// kept with its first job and again wherever they change, and handed out on each job that
// begins a sheet of its invoice (that sheet's header prints them). What is gathered stays in memory
// up to a budget; beyond it, it goes block by block to a scratch file without a name in the
// directory of BILLING.TMP, one for each part below (it vanishes with the run, or with the program
// if it is killed). Where no scratch file can be made or written, everything stays in memory.
//
// The pass may be cut into stretches of the file read at once, each by a thread of its own:
// each stretch gathers into a part of its own, with its own clients, and join() then makes
// each client of the run the jobs of its clients in the parts, part after part. Once
// gathered, the jobs may be read on any threads, each cursor on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/fs_util.h"
#include "ledger/work_files.h"

namespace ledger {

class InvoiceLines {
    template <std::size_t kWords>
    class TextCodes;
    using ChargeSets = TextCodes<5>;  // a job's four charges and date together
    using ShortTexts = TextCodes<1>;  // one of them alone
    class Bytes;
    struct Segment {
        std::uint64_t offset;
        std::uint64_t length;
    };
    // A client of a part.
    struct Piece {
        std::uint32_t part;
        std::uint32_t local;
    };

  public:
    // jobsPerSheet: every so many jobs of a client a sheet begins.
    // memoryBudget: the bytes held in memory before they go to the scratch file.
    InvoiceLines(int jobsPerSheet, std::size_t memoryBudget);
    ~InvoiceLines();
    InvoiceLines(const InvoiceLines&) = delete;
    InvoiceLines& operator=(const InvoiceLines&) = delete;

    // The jobs of one stretch of the file, gathered by one thread while others gather
    // theirs: each client by its place among the stretch's own clients (from 0).
    class Part {
      public:
        ~Part();
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;
        // The next job of the stretch's client at place `client`.
        void add(std::size_t client, const BillingEntryView& entry);

      private:
        friend class InvoiceLines;
        struct Client;
        Part(InvoiceLines& lines, std::size_t memoryBudget);
        void spill();
        // The part's scratch file, made at its first spill; false when none can be made.
        bool openScratch();
        InvoiceLines& lines_;
        std::size_t budget_;
        std::vector<Client> clients_;
        std::unique_ptr<ChargeSets> chargeSets_;
        std::unique_ptr<ShortTexts> shortTexts_;  // made when the sets' codes run out
        std::size_t heldBytes_ = 0;
        std::uint64_t spilledBytes_ = 0;
        bool scratchFailed_ = false;
        dos::fsutil::Fd scratch_;       // the part's scratch file, once made
        std::uint64_t scratchEnd_ = 0;  // the bytes written to it
    };

    // The next job of the client at place `client` of the run's table (places count from 0),
    // all gathered on one thread, in one part.
    void add(std::size_t client, const BillingEntryView& entry) { parts_[0]->add(client, entry); }

    // Starts again (what was gathered is dropped) with `count` parts for as many stretches
    // of the file, in file order, each with its share of the memory budget.
    void divide(std::size_t count);
    std::size_t parts() const { return parts_.size(); }
    Part& part(std::size_t i) { return *parts_[i]; }
    // Once every part is gathered: places[i][c] is the place in the run's table of client c
    // of part i. A client's jobs are its jobs of each part, part after part; a part beyond
    // places.size() (the text ended before its stretch) is left out.
    void join(const std::vector<std::vector<std::uint32_t>>& places, std::size_t clients);

    // A client's jobs, in the order they were added. The views of an entry stay valid until
    // the next call of next(); ClientName is empty, and ClientAddress and ClientCity are set
    // only on a job that begins a sheet. A failed read of the scratch file throws DosError.
    class Cursor {
      public:
        bool next(BillingEntryView& entry);
        // Which set of charges and date the last job has among the run's: jobs with the same
        // one hold the same five texts. 0: the job's are its own.
        std::uint32_t chargeSet() const { return chargeSet_; }

      private:
        friend class InvoiceLines;
        Cursor(const InvoiceLines& lines, std::size_t client);
        bool load();
        const InvoiceLines& lines_;
        std::size_t client_;
        std::size_t piece_ = 0;       // the next part's jobs to read
        const Part* part_ = nullptr;  // whose jobs are read
        std::uint32_t partIndex_ = 0;
        std::size_t local_ = 0;       // the client's place in it
        std::size_t segment_ = 0;     // the next spilled block to read
        bool heldDone_ = true;        // the bytes still in memory were given
        std::string_view rest_;       // what is left of the current block
        int untilSheet_ = 0;          // jobs to give before the next one that begins a sheet
        std::string address_, city_;  // the client's, as of the last job given
        std::string buffer_;          // a spilled block read back
        std::uint32_t chargeSet_ = 0;
        char dest_[32] = {};  // the last job's destination and reference, with their blanks
        char ref_[16] = {};
    };
    Cursor jobsOf(std::size_t client) const { return Cursor(*this, client); }

    // Whether anything went to the scratch file (for tests).
    bool spilled() const;

  private:
    bool piece(std::size_t client, std::size_t i, Piece& out) const;

    int jobsPerSheet_;
    std::size_t budget_;
    std::vector<std::unique_ptr<Part>> parts_;
    // After join: the parts' clients of each client of the run, from pieceStarts_[client].
    bool joined_ = false;
    std::vector<std::uint32_t> pieceStarts_;
    std::vector<Piece> pieces_;
    std::filesystem::path beside_;  // BILLING.TMP on the host: the scratch files go beside it
    char drive_ = 0;
};

}  // namespace ledger
