#include "ledger/extraction_pieces.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/job_record.h"
#include "core/record_layout.h"
#include "ledger/work_files.h"
#include "ledger/worker_threads.h"

namespace ledger {

namespace {

constexpr std::size_t kRecord = core::JobRecord::kSize;
constexpr std::size_t kFrequencyOffset = core::layout::fieldOffset<core::JobRecord>(21);
constexpr std::size_t kTotalOffset = core::layout::fieldOffset<core::JobRecord>(19);
constexpr std::size_t kNameOffset = core::layout::fieldOffset<core::JobRecord>(0);

std::string_view textAt(const std::uint8_t* job, std::size_t offset, std::size_t width) {
    return std::string_view(reinterpret_cast<const char*>(job) + offset, width);
}

// The unrated check of the total charge texts met so far: an office bills the same few
// amounts over and over. A slot per hash of the eight bytes, the last text met there kept.
class RatingCache {
  public:
    bool unrated(std::string_view total8) {
        std::uint64_t key = 0;
        std::memcpy(&key, total8.data(), sizeof key);
        Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
        if (!slot.used || slot.key != key) {
            slot = {key, isUnrated(total8), true};
        }
        return slot.unrated;
    }

  private:
    static constexpr int kBits = 8;
    struct Slot {
        std::uint64_t key = 0;
        bool unrated = false;
        bool used = false;
    };
    std::array<Slot, std::size_t{1} << kBits> slots_{};
};

// Reads the piece's records into jobs, as a scan of the file reads them: a partial record is
// filled out (its missing text blank, its missing numbers zero), and so is a record past the
// end of a file that shrank since it was counted.
void readJobs(ExtractionPieces::Piece& piece, dos::AlignedBuffer& jobs) {
    const std::size_t got =
        piece.file->records().readBegun(static_cast<std::uint64_t>(piece.first - 1) * kRecord,
                                        jobs.span().first(piece.count * kRecord));
    for (std::size_t i = got / kRecord; i < piece.count; ++i) {
        const std::span<std::uint8_t, kRecord> record(jobs.data() + i * kRecord, kRecord);
        core::layout::blankFrom<core::JobRecord>(record, got > i * kRecord ? got - i * kRecord : 0);
    }
}

// The lines and the unrated list lines of the piece's jobs that the billing type takes, read
// into jobs.
void makeLines(ExtractionPieces::Piece& piece, BillingType type, dos::AlignedBuffer& jobs,
               RatingCache& rating) {
    readJobs(piece, jobs);
    piece.lines.resizeForOverwrite(piece.count * kBillingEntryRoom);
    char* at = piece.lines.chars();
    piece.unrated.clear();
    piece.taken = 0;
    for (std::size_t i = 0; i < piece.count; ++i) {
        const std::uint8_t* job = jobs.data() + i * kRecord;
        std::int16_t frequency = 0;
        core::layout::get(frequency, job + kFrequencyOffset);
        if (!takesJob(type, frequency)) {
            continue;
        }
        const int number = piece.first + static_cast<int>(i);
        at = writeBillingEntry(at, std::span<const std::uint8_t, kRecord>(job, kRecord),
                               piece.jobDate, number);
        ++piece.taken;
        if (rating.unrated(textAt(job, kTotalOffset, 8))) {
            piece.unrated.push_back(
                unratedListLine(textAt(job, kNameOffset, 30), piece.jobDate, number));
        }
    }
    piece.lineBytes = static_cast<std::size_t>(at - piece.lines.chars());
}

// makeLines, a failure kept with the piece (it is the run's when the piece's turn comes).
void makePiece(ExtractionPieces::Piece& piece, BillingType type, dos::AlignedBuffer& jobs,
               RatingCache& rating) {
    try {
        makeLines(piece, type, jobs, rating);
    } catch (...) {
        piece.error = std::current_exception();
    }
}

std::atomic<bool> aloneForTests{false};

}  // namespace

struct ExtractionPieces::Alone {
    RatingCache rating;
    dos::AlignedBuffer jobs{kPieceRecords * kRecord};
};

void ExtractionPieces::workAlone(bool alone) {
    aloneForTests = alone;
}

ExtractionPieces::ExtractionPieces(WorkFileWriter& out, BillingType type)
    : out_(out), type_(type), pieces_(kPiecesAhead) {
    if (!aloneForTests) {
        try {
            threads_.emplace_back([this](std::stop_token stop) { write(std::move(stop)); });
            for (std::size_t i = workerThreads(); i > 0; --i) {
                threads_.emplace_back([this](std::stop_token stop) { make(std::move(stop)); });
            }
            return;
        } catch (const std::system_error&) {
            // No thread to be had (a limit of the system): the threads started so far stop.
            {
                std::lock_guard lock(mutex_);
                for (std::jthread& t : threads_) {
                    t.request_stop();
                }
            }
            threads_.clear();
        }
    }
    alone_ = std::make_unique<Alone>();
}

ExtractionPieces::~ExtractionPieces() {
    {
        std::lock_guard lock(mutex_);
        for (std::jthread& t : threads_) {
            t.request_stop();
        }
    }
    threads_.clear();  // joined before the pieces go
}

ExtractionPieces::Piece& ExtractionPieces::next() {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] {
        return failure_ != nullptr || submittedCount_ - writtenCount_ < kPiecesAhead;
    });
    throwIfFailed();
    Piece& piece = at(submittedCount_);
    piece.file.reset();  // the file of a piece written is let go
    piece.count = 0;
    piece.made = false;
    piece.error = nullptr;
    return piece;
}

void ExtractionPieces::submit() {
    if (alone_) {
        Piece& piece = at(submittedCount_++);
        if (!failure_) {
            makePiece(piece, type_, alone_->jobs, alone_->rating);
            if (std::exception_ptr error = writeMade(piece)) {
                failure_ = error;
                failedFile_ = piece.fileIndex;
            }
        }
        ++writtenCount_;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        ++submittedCount_;
    }
    submitted_.notify_one();
}

Extraction ExtractionPieces::finish() {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return writtenCount_ == submittedCount_; });
    throwIfFailed();
    return std::move(result_);
}

void ExtractionPieces::throwIfFailed() {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void ExtractionPieces::make(std::stop_token stop) {
    RatingCache rating;
    dos::AlignedBuffer jobs(kPieceRecords * kRecord);  // read here, made into lines at once
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!submitted_.wait(lock, stop, [&] { return claimedCount_ < submittedCount_; })) {
            return;
        }
        Piece& piece = at(claimedCount_++);
        if (failure_) {
            piece.made = true;  // not written after a failure: left as it is
        } else {
            lock.unlock();
            makePiece(piece, type_, jobs, rating);
            lock.lock();
            piece.made = true;
        }
        made_.notify_all();
    }
}

std::exception_ptr ExtractionPieces::writeMade(Piece& piece) {
    if (piece.error) {
        return piece.error;
    }
    try {
        out_.write(std::string_view(piece.lines.chars(), piece.lineBytes));
        result_.jobs += piece.taken;
        std::move(piece.unrated.begin(), piece.unrated.end(), std::back_inserter(result_.unrated));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void ExtractionPieces::write(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!made_.wait(lock, stop, [&] {
                return writtenCount_ < submittedCount_ && at(writtenCount_).made;
            })) {
            return;
        }
        Piece& piece = at(writtenCount_);
        if (!failure_) {
            lock.unlock();
            const std::exception_ptr error = writeMade(piece);
            lock.lock();
            if (error) {
                failure_ = error;
                failedFile_ = piece.fileIndex;
            }
        }
        ++writtenCount_;
        written_.notify_all();
    }
}

}  // namespace ledger
