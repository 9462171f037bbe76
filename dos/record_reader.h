// Sequential reading of a record file in large blocks: a scan over every record makes one read
// per block instead of one per record, and hands out each record as a view into the block.
#pragma once

#include <cstdint>
#include <span>

#include "dos/aligned_buffer.h"
#include "dos/recordfile.h"

namespace dos {

class RecordReader {
  public:
    // Blocks grow from the first size to the largest, doubling at each read, so that a scan
    // that stops early (a search's next hit) reads little more than it looks at, and a scan
    // of the whole file reads it in a few large blocks. Both are rounded down to whole
    // records (one record at least).
    static constexpr std::size_t kFirstBlockBytes = 16 * 1024;
    static constexpr std::size_t kBlockBytes = 256 * 1024;
    // The block of a pass known to read every record (a report, the extraction): fewer,
    // larger reads measured faster there than blocks that stay in the core's own cache.
    static constexpr std::size_t kWholeFileBlockBytes = 1024 * 1024;

    // Reads the open file from record `first` (from 1) on. Nothing is read before next().
    // blockBytes is the largest block, firstBlockBytes the first (a scan known to read the
    // whole file starts at the largest).
    explicit RecordReader(RecordFile& file, std::int64_t first = 1,
                          std::size_t blockBytes = kBlockBytes,
                          std::size_t firstBlockBytes = kFirstBlockBytes);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // The bytes of the next record: the whole record, fewer bytes for a partial last record,
    // none for a record past the end of the file. The view holds until the next call. A failed
    // read throws DosError and leaves the reader at the record it could not read, so that
    // calling next() again retries it.
    std::span<const std::uint8_t> next() {
        // Inline: a scan asks for every record; a whole one in the block is a few steps.
        if (pos_ + recLen_ <= filled_) {
            ++number_;
            const std::span<const std::uint8_t> rec(block_.data() + pos_, recLen_);
            pos_ += recLen_;
            return rec;
        }
        return nextFromFile();
    }

    // The whole records from the next one on that the block holds, at most `most` of them,
    // handed out at once (the next block read first when this one is used up); none when the
    // next record is not whole in the file (a partial record or one past the end, which next()
    // hands out) or most is 0. recordNumber() is then the last of them. A failed read throws
    // as next() does.
    std::span<const std::uint8_t> nextWhole(std::size_t most);

    // The number of the record the last next() handed out (first - 1 before the first).
    std::int64_t recordNumber() const { return number_; }
    // Whether the reader has seen the end of the file: every later record is past it.
    bool atEnd() const { return eof_ && pos_ >= filled_; }

  private:
    // next() at the end of the block: the next block read, a partial record or none.
    std::span<const std::uint8_t> nextFromFile();
    void fill();

    RecordFile& file_;
    std::size_t recLen_;
    std::size_t maxBlock_;
    AlignedBuffer block_;
    std::uint64_t blockOffset_ = 0;  // file offset of block_[0]
    std::size_t filled_ = 0;         // bytes of block_ read from the file
    std::size_t pos_ = 0;            // offset in block_ of the next record
    bool eof_ = false;               // the last fill reached the end of the file
    std::int64_t number_;
};

}  // namespace dos
