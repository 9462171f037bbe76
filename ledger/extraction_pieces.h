// The extraction's pipeline. The run's thread cuts the day files into pieces of about 1 MiB of
// whole records, in selection and job order, and begins each piece's read (the operation of
// the file layer, in the order of the run); a worker reads the piece and turns it into its
// BILLING.TMP lines and the unrated list lines it holds, while the bytes are still in its
// core's cache; a writer puts the pieces' lines in the file in the order of the run. So the
// reading of the day files, the making of the lines and the writing of BILLING.TMP go on at
// once, and the file holds the same bytes as one thread writing job after job.
//
// A failure anywhere ends the run with the first failure in the order of the pieces: a piece
// after a failed one is never written.
//
//   ExtractionPieces pieces(out, type);
//   ExtractionPieces::Piece& p = pieces.next();  // set p.file, p.first, p.count ...
//   pieces.submit();
//   ...
//   const Extraction x = pieces.finish();  // every piece written; out is then closed
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/job_data_file.h"
#include "dos/aligned_buffer.h"
#include "dos/record_reader.h"
#include "ledger/extraction.h"

namespace ledger {

class WorkFileWriter;

class ExtractionPieces {
  public:
    // The most records a piece holds: about 1 MiB of them.
    static constexpr std::size_t kPieceRecords =
        dos::RecordReader::kWholeFileBlockBytes / core::JobRecord::kSize;

    struct Piece {
        // Set by the run's thread: the records first .. first + count - 1 of the open day
        // file, whose read is begun (a partial record is read as a record file reads it), the
        // file's place in the selection and its job date (the file's name).
        std::shared_ptr<core::JobDataFile> file;
        int first = 1;
        std::size_t count = 0;
        std::size_t fileIndex = 0;
        std::string jobDate;

        // Made by a worker.
        dos::AlignedBuffer lines;
        std::size_t lineBytes = 0;
        std::vector<std::string> unrated;
        long long taken = 0;
        std::exception_ptr error;
        bool made = false;
    };

    ExtractionPieces(WorkFileWriter& out, BillingType type);
    // Stops the workers and the writer where they are (a run that failed or was left).
    ~ExtractionPieces();
    ExtractionPieces(const ExtractionPieces&) = delete;
    ExtractionPieces& operator=(const ExtractionPieces&) = delete;

    // The piece to set next (of up to kPieceRecords records). Waits while as many
    // pieces as the run keeps are on their way; throws the failure of a piece already written
    // (the run goes no further).
    Piece& next();
    // Hands the piece filled to the workers.
    void submit();
    // Waits until every piece handed over is written, then the jobs and the unrated list of
    // them all; throws the first failure among them.
    Extraction finish();
    // After a failure of a piece: the place in the selection of its file.
    std::optional<std::size_t> failedFile() const { return failedFile_; }

    // Test hook: while set, the pipelines made do all their work on the run's thread, as one
    // does where the machine gives it no thread.
    static void workAlone(bool alone);

  private:
    static constexpr std::size_t kPiecesAhead = 8;

    // The run's own thread does the work where no thread could be started.
    struct Alone;

    void make(std::stop_token stop);
    void write(std::stop_token stop);
    // The piece made, written to the file and its jobs counted (unlocked); its failure or the
    // writing's.
    std::exception_ptr writeMade(Piece& piece);
    Piece& at(std::size_t sequence) { return pieces_[sequence % kPiecesAhead]; }
    void throwIfFailed();

    WorkFileWriter& out_;
    BillingType type_;
    std::vector<Piece> pieces_;

    std::mutex mutex_;
    std::condition_variable_any submitted_;  // a piece was handed over, or the run ends
    std::condition_variable_any made_;       // a piece was made
    std::condition_variable_any written_;    // a piece was written (its place is free)
    std::size_t submittedCount_ = 0;
    std::size_t claimedCount_ = 0;
    std::size_t writtenCount_ = 0;
    std::exception_ptr failure_;  // the first, in the order of the pieces
    std::optional<std::size_t> failedFile_;
    Extraction result_;
    std::unique_ptr<Alone> alone_;

    std::vector<std::jthread> threads_;  // last: they start when the rest is there
};

}  // namespace ledger
