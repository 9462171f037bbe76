// Random-access record files: whole records read with pread and written with pwrite, each write
// synced to disk before it counts as done.
#include "dos/recordfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "dos/faults.h"
#include "dos/fs_util.h"

namespace dos {

namespace {

bool isDirectory(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

RecordFile::RecordFile(FileSystem& fs, std::string_view dosPath, std::size_t recLen)
    : recLen_(recLen), drive_(fs.driveOf(dosPath)) {
    if (recLen == 0) {
        throw std::invalid_argument("record length 0");
    }
    checkFault(FileOp::Open, drive_);
    host_ = fs.resolve(dosPath);
    const std::string text(dosPath);
    if (!isDirectory(host_.parent_path())) {
        throw DosError(ErrorKind::PathNotFound, text, drive_);
    }
    if (dosPath.empty() || dosPath.back() == '\\' || dosPath.back() == '/' ||
        dosPath.back() == ':') {
        throw DosError(ErrorKind::BadFileName, text, drive_);
    }
    // Read and write where allowed, else read only (a write-protected disk can still be read).
    // Only a regular file is opened: a device, FIFO or socket (or a link to one) is refused.
    fsutil::Fd fd;
    bool created = false;
    int err = fsutil::openRegular(host_, O_RDWR | O_CREAT, fd, &created);
    if (err == EEXIST) {
        // Another program made it in the meantime (two screens starting the day's file): it
        // is opened as it stands now.
        err = fsutil::openRegular(host_, O_RDWR | O_CREAT, fd, &created);
    }
    if (err == EROFS || err == EPERM || (err == EACCES && ::access(host_.c_str(), R_OK) == 0)) {
        err = fsutil::openRegular(host_, O_RDONLY, fd);
    }
    if (err == EISDIR) {
        throw DosError(ErrorKind::PathFileAccess, text, drive_);
    }
    if (err != 0) {
        fsutil::throwErrno(err, text, drive_);
    }
    if (created) {
        if (const int syncErr = fsutil::syncDirectory(host_.parent_path()); syncErr != 0) {
            fsutil::throwErrno(syncErr, text, drive_);
        }
    }
    fd_ = fd.release();
}

RecordFile::~RecordFile() {
    close();
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), recLen_(other.recLen_), drive_(other.drive_), host_(std::move(other.host_)) {
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        recLen_ = other.recLen_;
        drive_ = other.drive_;
        host_ = std::move(other.host_);
        other.fd_ = -1;
    }
    return *this;
}

namespace {

// Byte offset of record n, or throws "bad record number".
std::uint64_t offsetOf(std::int64_t n, std::size_t recLen, char drive) {
    const auto maxRecords = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) / recLen;
    if (n < 1 || static_cast<std::uint64_t>(n) > maxRecords) {
        throw DosError(ErrorKind::BadRecordNumber, std::to_string(n), drive);
    }
    return static_cast<std::uint64_t>(n - 1) * recLen;
}

}  // namespace

namespace {

// pread until out is full or the file ends; returns the count read.
std::size_t preadAll(int fd, std::uint64_t offset, std::span<std::uint8_t> out,
                     const std::filesystem::path& host, char drive) {
    std::size_t got = 0;
    if (const int err = fsutil::preadAll(fd, out.data(), out.size(), offset, got); err != 0) {
        fsutil::throwErrno(err, host.string(), drive);
    }
    return got;
}

}  // namespace

bool RecordFile::read(std::int64_t n, std::span<std::uint8_t> out) {
    if (fd_ < 0) {
        throw DosError(ErrorKind::BadFileNameOrNumber, host_.string(), drive_);
    }
    if (out.size() != recLen_) {
        throw std::invalid_argument("record buffer of the wrong length");
    }
    checkFault(FileOp::Read, drive_);
    const std::size_t got = preadAll(fd_, offsetOf(n, recLen_, drive_), out, host_, drive_);
    std::memset(out.data() + got, 0, recLen_ - got);
    return got == recLen_;
}

std::size_t RecordFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    beginRead();
    return readBegun(offset, out);
}

void RecordFile::beginRead() {
    if (fd_ < 0) {
        throw DosError(ErrorKind::BadFileNameOrNumber, host_.string(), drive_);
    }
    checkFault(FileOp::Read, drive_);
}

std::size_t RecordFile::readBegun(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (fd_ < 0) {
        throw DosError(ErrorKind::BadFileNameOrNumber, host_.string(), drive_);
    }
    return preadAll(fd_, offset, out, host_, drive_);
}

void RecordFile::write(std::int64_t n, std::span<const std::uint8_t> rec) {
    if (fd_ < 0) {
        throw DosError(ErrorKind::BadFileNameOrNumber, host_.string(), drive_);
    }
    if (rec.size() != recLen_) {
        throw std::invalid_argument("record of the wrong length");
    }
    checkFault(FileOp::Write, drive_);
    const std::uint64_t offset = offsetOf(n, recLen_, drive_);
    const std::uint64_t before = length();
    int err = fsutil::pwriteAll(fd_, rec.data(), rec.size(), offset);
    if (err == 0 && ::fdatasync(fd_) != 0) {
        err = errno;
    }
    if (err != 0) {
        // A record that could not be added whole is taken back, so that the file keeps whole
        // records only.
        if (offset >= before) {
            if (::ftruncate(fd_, static_cast<off_t>(before)) == 0) {
                ::fdatasync(fd_);
            }
        }
        fsutil::throwErrno(err == EBADF ? EACCES : err, host_.string(), drive_);
    }
}

std::uint64_t RecordFile::length() const {
    if (fd_ < 0) {
        throw DosError(ErrorKind::BadFileNameOrNumber, host_.string(), drive_);
    }
    fsutil::EntryKind kind;  // the size alone: asking for the times would slow the next sync
    if (const int err = fsutil::kindOf(fd_, kind); err != 0) {
        fsutil::throwErrno(err, host_.string(), drive_);
    }
    return kind.size;
}

void RecordFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace dos
