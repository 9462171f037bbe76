#include "dos/record_reader.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dos/error.h"

namespace dos {

namespace {

// The block of the last reader that ended, for the next one: scans that follow one another
// (the steps of a search, the passes of a run) read into memory already mapped instead of
// allocating and faulting in a block each.
thread_local AlignedBuffer spareBlock;

}  // namespace

RecordReader::RecordReader(RecordFile& file, std::int64_t first, std::size_t blockBytes,
                           std::size_t firstBlockBytes)
    : file_(file), recLen_(file.recordLength()), number_(first - 1) {
    if (first < 1) {
        throw DosError(ErrorKind::BadRecordNumber, std::to_string(first));
    }
    const auto wholeRecords = [this](std::size_t bytes) {
        return std::max<std::size_t>(1, bytes / recLen_) * recLen_;
    };
    maxBlock_ = wholeRecords(blockBytes);
    block_ = std::move(spareBlock);
    block_.resizeForOverwrite(std::min(maxBlock_, wholeRecords(firstBlockBytes)));
    blockOffset_ = static_cast<std::uint64_t>(first - 1) * recLen_;
}

RecordReader::~RecordReader() {
    if (block_.capacity() >= spareBlock.capacity()) {
        spareBlock = std::move(block_);
    }
}

void RecordReader::fill() {
    const std::uint64_t offset = blockOffset_ + filled_;
    if (filled_ > 0 && block_.size() < maxBlock_) {
        // What the block holds is read: nothing of it is carried over.
        block_.resizeForOverwrite(std::min(maxBlock_, 2 * block_.size()));
    }
    // On failure nothing moves: the next call reads the same block again.
    const std::size_t got = file_.readAt(offset, block_.span());
    blockOffset_ = offset;
    filled_ = got;
    pos_ = 0;
    eof_ = got < block_.size();
}

std::span<const std::uint8_t> RecordReader::nextWhole(std::size_t most) {
    if (most == 0) {
        return {};
    }
    if (pos_ >= filled_ && !eof_) {
        fill();
    }
    const std::size_t n = pos_ < filled_ ? std::min(most, (filled_ - pos_) / recLen_) : 0;
    const std::span<const std::uint8_t> run(block_.data() + pos_, n * recLen_);
    pos_ += n * recLen_;
    number_ += static_cast<std::int64_t>(n);
    return run;
}

std::span<const std::uint8_t> RecordReader::nextFromFile() {
    if (pos_ >= filled_ && !eof_) {
        fill();
    }
    ++number_;
    if (pos_ >= filled_) {
        // Past the end of the file.
        return {};
    }
    const std::size_t have = std::min(recLen_, filled_ - pos_);
    const std::span<const std::uint8_t> rec(block_.data() + pos_, have);
    pos_ += recLen_;
    return rec;
}

}  // namespace dos
