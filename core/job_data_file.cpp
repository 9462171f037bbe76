#include "core/job_data_file.h"

#include <cstdio>

#include "core/record_count.h"
#include "dos/basic.h"
#include "dos/error.h"

namespace core {

std::string jobFileNameFor(const dos::DateTime& date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d.KRV", date.month % 100, date.day % 100,
                  date.year % 100);
    return dos::basic::upper(buf);
}

void JobDataFile::open(std::string_view dosPath, dos::FileSystem& fs) {
    close();
    file_.emplace(fs, dosPath, kRecordLength);
    path_ = std::string(dosPath);
}

void JobDataFile::close() {
    if (file_) {
        file_->close();
        file_.reset();
    }
}

dos::RecordFile& JobDataFile::file() {
    if (!isOpen()) {
        throw dos::DosError(dos::ErrorKind::BadFileNameOrNumber, "job file not open");
    }
    return *file_;
}

std::uint64_t JobDataFile::length() const {
    if (!isOpen()) {
        throw dos::DosError(dos::ErrorKind::BadFileNameOrNumber, "job file not open");
    }
    return file_->length();
}

std::int16_t JobDataFile::countByLength() const {
    return roundedRecordCount(length(), kRecordLength, kMaxJobRecords);
}

std::int16_t JobDataFile::countWholeRecords() const {
    return wholeRecordCount(length(), kRecordLength, kMaxJobRecords);
}

bool JobDataFile::read(int n, JobRecord& out) {
    JobRecord::Bytes bytes{};
    const bool whole = file().read(n, bytes);
    if (!whole && n >= 1) {
        // A partial last record: what is missing reads as blank text and zero numbers.
        const std::uint64_t start = static_cast<std::uint64_t>(n - 1) * kRecordLength;
        const std::uint64_t len = file_->length();
        const std::size_t have = len > start ? static_cast<std::size_t>(len - start) : 0;
        out = JobRecord::fromPartialBytes(std::span<const std::uint8_t>(bytes.data(), have));
        return false;
    }
    out = JobRecord::fromBytes(bytes);
    return whole;
}

void JobDataFile::write(int n, const JobRecord& rec) {
    const JobRecord::Bytes bytes = rec.toBytes();
    file().write(n, bytes);
}

JobDataFile& mainJobFile() {
    static JobDataFile channel;
    return channel;
}

}  // namespace core
