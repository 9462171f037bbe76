/*
 * Reads a job file front to back through one block buffer of up to 256 records. The constructor
 * opens the file and fixes the job count from its length; next() then hands out pointers into the
 * block and calls fill() when the block is used up. done_ counts across the whole file and so
 * gives the offset of the next block, while used_ and buffered_ count within the block.
 */
#include "billing/job_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/job_data_file.h"
#include "core/record_count.h"
#include "core/record_layout.h"
#include "dos/error.h"
#include "dos/faults.h"
#include "dos/filesystem.h"
#include "dos/fs_util.h"

namespace billing {

namespace {

constexpr std::size_t kRecord = core::JobRecord::kSize;
constexpr int kBlockRecords = 256;

}  // namespace

JobFileReader::JobFileReader(std::string_view dosName)
    : name_(dosName), drive_(dos::files().driveOf(dosName)) {
    dos::checkFault(dos::FileOp::Open, drive_);
    dos::FileSystem& fs = dos::files();
    if (!fs.exists(dosName)) {
        throw dos::DosError(dos::ErrorKind::FileNotFound, name_, drive_);
    }
    fd_ = ::open(fs.resolve(dosName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        dos::fsutil::throwErrno(errno, name_, drive_);
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        // The close may change errno, so it is saved first; the destructor does not run when a
        // constructor throws, hence the close here.
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        dos::fsutil::throwErrno(err, name_, drive_);
    }
    count_ = core::roundedRecordCount(static_cast<std::uint64_t>(st.st_size), kRecord,
                                      core::kMaxJobRecords);
    block_.resize(kRecord * kBlockRecords);
}

JobFileReader::~JobFileReader() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void JobFileReader::fill() {
    dos::checkFault(dos::FileOp::Read, drive_);
    // The last block may be short: 600 jobs are read as 256, 256 and 88.
    const int records = std::min(kBlockRecords, count_ - done_);
    const std::size_t want = static_cast<std::size_t>(records) * kRecord;
    const auto from = static_cast<off_t>(static_cast<std::uint64_t>(done_) * kRecord);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t r =
            ::pread(fd_, block_.data() + got, want - got, from + static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            dos::fsutil::throwErrno(errno, name_, drive_);
        }
        if (r == 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    if (got < want) {
        // The last record is partial (or the file got shorter): blank text, zero numbers.
        const std::size_t textEnd = core::layout::fieldOffset<core::JobRecord>(20);
        // The block starts on a record boundary, so i % kRecord is the byte's place within its own
        // record.
        for (std::size_t i = got; i < want; ++i) {
            block_[i] = i % kRecord < textEnd ? ' ' : 0;
        }
    }
    // Set only once the block is complete: after a throw used_ still equals buffered_, and the
    // following next() reads the same block again.
    buffered_ = records;
    used_ = 0;
}

const std::uint8_t* JobFileReader::next() {
    if (done_ >= count_) {
        return nullptr;
    }
    if (used_ >= buffered_) {
        fill();
    }
    const std::uint8_t* out = block_.data() + static_cast<std::size_t>(used_) * kRecord;
    ++used_;
    ++done_;
    return out;
}

}  // namespace billing
