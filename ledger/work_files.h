// The billing work files of the working directory, each with its one writer and its one
// reader: BILLING.TMP (one BillingEntry per billed job, written by the extraction, read by the
// invoices, the envelopes and the export), BILLING.RPT (one InvoiceSummary per printed
// invoice, read by the billing report and the export) and korv1.inv (the next invoice
// number). Lines follow the item rule of ledger/work_items.h.
//
// The files are read and written in large blocks: a run may hold a million lines, so no
// reader keeps the lines of a file in memory. Every failure of a file throws dos::DosError; a
// line cut short throws CutEntry.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/job_record.h"
#include "dos/aligned_buffer.h"
#include "dos/basic.h"
#include "dos/fs_util.h"
#include "ledger/work_items.h"

namespace ledger {

inline constexpr std::string_view kBillingTmp = "BILLING.TMP";
inline constexpr std::string_view kBillingRpt = "BILLING.RPT";
inline constexpr std::string_view kInvoiceCounter = "korv1.inv";
// The widths of the ten text items of a BILLING.TMP line, in file order.
inline constexpr std::array<std::size_t, 10> kBillingEntryWidths = {30, 30, 30, 30, 13,
                                                                    8,  8,  8,  8,  8};

// One billed job of BILLING.TMP, its items in file order. Texts are kept as read, padding
// included.
struct BillingEntry {
    std::string ClientName;     // 30
    std::string ClientAddress;  // 30
    std::string ClientCity;     // 30
    std::string DestName;       // 30
    std::string RefJob;         // 13
    std::string AirlineCharge;  // 8, the charges as typed
    std::string CourierCharge;  // 8
    std::string AgentCharge;    // 8
    std::string TotalCharge;    // 8
    std::string JobDate;        // 8, "MM-DD-YY": the job file's name
    long long JobNumber = 0;    // the job's record number in its file
};

// The same items as views into a line (valid while the line is).
struct BillingEntryView {
    std::string_view ClientName, ClientAddress, ClientCity, DestName, RefJob, AirlineCharge,
        CourierCharge, AgentCharge, TotalCharge, JobDate;
    long long JobNumber = 0;
};

// One printed invoice of BILLING.RPT. The three component sums are single-precision values
// (written as such); read back they are the numbers their texts give.
struct InvoiceSummary {
    std::string ClientName;  // 30, as in BILLING.TMP
    dos::basic::Currency Total;
    double AirlineSum = 0;
    double CourierSum = 0;
    double AgentSum = 0;
    std::string RunDate;  // "MM-DD-YYYY"
    std::int32_t InvoiceNumber = 0;
};

// The line of a BillingEntry, CR LF included, appended to out.
void writeBillingEntry(std::string& out, const BillingEntry& entry);
// The BillingEntry of a job of the file named jobFileName (its first 8 characters are the job
// date), appended to out as a line: the same bytes as writeBillingEntry of its items.
void writeBillingEntry(std::string& out, const core::JobRecord& job, std::string_view jobFileName,
                       int jobNumber);
// The same from the job's bytes as its file holds them.
void writeBillingEntry(std::string& out, std::span<const std::uint8_t, core::JobRecord::kSize> job,
                       std::string_view jobFileName, int jobNumber);
// The room a line of a job takes at most: the ten quoted items with their commas, a job number
// of up to eleven characters and CR LF.
inline constexpr std::size_t kBillingEntryRoom = 256;
// The same line written at line, which has room for kBillingEntryRoom bytes; returns its end.
char* writeBillingEntry(char* line, std::span<const std::uint8_t, core::JobRecord::kSize> job,
                        std::string_view jobFileName, int jobNumber);
// The entry of one line (without its line end), by the item rule. A line of fewer than eleven
// items throws CutEntry; a job number beyond 32 bits is an Overflow.
BillingEntry readBillingEntry(std::string_view line);
BillingEntryView readBillingEntryView(std::string_view line);
// Only the first item, the client name, of a line (which must hold a whole entry: CutEntry).
std::string_view billingEntryClientName(std::string_view line);

void writeInvoiceSummary(std::string& out, const InvoiceSummary& summary);
// A line of fewer than seven items throws CutEntry; an amount or number out of range is an
// Overflow.
InvoiceSummary readInvoiceSummary(std::string_view line);

// korv1.inv: a missing file (or one without a number) holds 0; a value above 99,999,999 (or
// beyond 32 bits) is taken as 0 and the file is deleted. Fractions round half to even.
std::int32_t readInvoiceCounter();
// Writes the number and its line end to korv1.inv, synced to disk: in place when the file is
// a regular file of the same length (a write of a few bytes that lands whole or not at all),
// else replaced atomically by a temporary beside it. Either way the file holds the old number
// or the new one, whatever ends the write.
void writeInvoiceCounter(std::int32_t next);
// The same for the numbers of one invoice run, korv1.inv kept open between them (the office
// lock keeps the other korvane out of it during the run): a synced number then costs a look
// at the open file, one write and one sync. Opened again after a replacement of its own, a
// failed write, or when the file was removed or replaced from outside.
class InvoiceCounterFile {
  public:
    void write(std::int32_t next);

  private:
    dos::fsutil::Fd fd_;
    std::uint64_t size_ = 0;  // when opened; the numbers written in place keep it
};

// A text work file created empty, written in large blocks. Whole: written under a temporary
// name beside it and put in the old file's place by close(), so that the file is always either
// the old one or the new one complete; a writer destroyed without close() removes its
// temporary and leaves the old file. InPlace: the file itself is emptied and written, each
// flush() on it as it comes (what a failed run leaves is what it wrote so far).
// closeSynced() also waits until the file is on the disk.
class WorkFileWriter {
  public:
    enum class Mode { Whole, InPlace };
    explicit WorkFileWriter(std::string_view dosName, Mode mode = Mode::Whole);
    ~WorkFileWriter();
    WorkFileWriter(const WorkFileWriter&) = delete;
    WorkFileWriter& operator=(const WorkFileWriter&) = delete;

    // The bytes not yet written: append lines here; they reach the file when it grows past a
    // block, at flush() or at close().
    std::string& buffer() { return buffer_; }
    void append(std::string_view bytes);
    // Bytes made elsewhere (a large run of lines), written to the file at once after those
    // buffered.
    void write(std::string_view bytes);
    // Room for n (up to kRoom) more bytes after those buffered, to be written where they
    // stand; commit(end) then keeps what was written up to end (no other call in between).
    // They go to a page-aligned block of their own, which the file is written from.
    static constexpr std::size_t kRoom = 4096;
    char* room(std::size_t n) {
        if (!buffer_.empty() || block_.size() - used_ < n) {
            roomSlow(n);
        }
        return block_.chars() + used_;
    }
    void commit(const char* end) {
        used_ = static_cast<std::size_t>(end - block_.chars());
        if (used_ >= kBlock) {
            flush();
        }
    }
    // Writes the buffered bytes when they fill a block.
    void maybeFlush() {
        if (buffer_.size() >= kBlock) {
            flush();
        }
    }
    void flush();
    void close();
    void closeSynced();

  private:
    static constexpr std::size_t kBlock = 1 << 20;
    void finish(bool synced);
    void roomSlow(std::size_t n);
    int writeBuffered();
    std::string name_;
    dos::AlignedBuffer block_;  // room()'s bytes, before those of buffer_
    std::size_t used_ = 0;
    std::string buffer_;
    int fd_ = -1;
    char drive_ = 0;
    std::filesystem::path final_;      // the host file
    std::filesystem::path temporary_;  // Whole: where it is written until close()
};

// The lines of a text work file, read in large blocks: each line without its line end (CR LF,
// LF or CR) and with the byte offset where it starts. A Ctrl+Z ends the text.
//
// A file can also be read in ranges at once, one thread each: ranges() cuts it at line starts
// and range() gives a reader of the lines of one range, which reads through this reader's
// descriptor (keep this reader until the range readers are done).
class WorkFileReader {
  public:
    // The bytes read at once (a line longer than that is read whole, in a larger window).
    static constexpr std::size_t kReadBlock = 1 << 18;

    explicit WorkFileReader(std::string_view dosName);  // 53 when missing
    ~WorkFileReader();
    WorkFileReader(const WorkFileReader&) = delete;
    WorkFileReader& operator=(const WorkFileReader&) = delete;

    // The next line; false at the end. The view stays valid until the next call.
    bool next(std::string_view& line, std::uint64_t& offset);
    std::uint64_t size() const { return size_; }

    // The file cut into `count` ranges of about equal size: count + 1 offsets from 0 to the
    // size, each but the first and the last moved on to just after the next LF (always where
    // a line starts; a range may be empty). Counts as the first read of the file.
    std::vector<std::uint64_t> ranges(std::size_t count);
    // A reader of the lines that start in [from, to), two offsets of ranges(). It makes no
    // checks of the fault hook (this reader made them), so that another thread may use it.
    WorkFileReader range(std::uint64_t from, std::uint64_t to) const {
        return WorkFileReader(*this, from, to);
    }
    // Whether the text ended before the end of what this reader reads: a Ctrl+Z, or a file
    // that got shorter. Nothing of the file after that is text.
    bool endedEarly() const { return size_ < end_; }

  private:
    WorkFileReader(const WorkFileReader& whole, std::uint64_t from, std::uint64_t to);
    void fill(std::uint64_t from, std::size_t atLeast);  // the window from the offset
    std::string name_;
    int fd_ = -1;
    bool whole_ = true;  // false: a range's, reading through the descriptor of the file's
    char drive_ = 0;
    std::uint64_t size_ = 0;     // up to a Ctrl+Z, once next() meets it
    std::uint64_t end_ = 0;      // where the reader was to stop
    dos::AlignedBuffer buffer_;  // what the last read brought, from a page boundary
    std::string_view window_;    // the bytes of the file from windowStart_, in buffer_
    std::uint64_t windowStart_ = 0;
    std::uint64_t pos_ = 0;  // next() position
};

}  // namespace ledger
