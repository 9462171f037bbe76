/*
 * Reads and writes client records by number through an optional record file that open() fills and
 * close() empties. Access goes through file() or length(), which throw when nothing is open, so
 * open() has to come first. Whole records are decoded as they are, while a short last record is
 * filled out instead of being refused.
 */
#include "core/client_file.h"

#include "core/record_count.h"
#include "dos/error.h"

namespace core {

void ClientFile::open(dos::FileSystem& fs, std::string_view dosPath) {
    close();
    file_.emplace(fs, dosPath, kRecordLength);
}

void ClientFile::close() {
    if (file_) {
        file_->close();
        file_.reset();
    }
}

dos::RecordFile& ClientFile::file() {
    if (!isOpen()) {
        throw dos::DosError(dos::ErrorKind::BadFileNameOrNumber, "client file not open");
    }
    return *file_;
}

std::uint64_t ClientFile::length() const {
    if (!isOpen()) {
        throw dos::DosError(dos::ErrorKind::BadFileNameOrNumber, "client file not open");
    }
    return file_->length();
}

std::int16_t ClientFile::count() const {
    return roundedRecordCount(length(), kRecordLength, kMaxClientRecords);
}

bool ClientFile::read(int n, ClientRecord& out) {
    ClientRecord::Bytes bytes{};
    const bool whole = file().read(n, bytes);
    if (!whole && n >= 1) {
        // A partial last record: what is missing reads as blank text and zero numbers.
        const std::uint64_t start = static_cast<std::uint64_t>(n - 1) * kRecordLength;
        const std::uint64_t len = file_->length();
        // In a file of 300 bytes record 3 starts at 254, so 46 bytes exist. A start at or past the
        // end gives 0, where the unsigned subtraction would wrap around.
        const std::size_t have = len > start ? static_cast<std::size_t>(len - start) : 0;
        out = ClientRecord::fromPartialBytes(std::span<const std::uint8_t>(bytes.data(), have));
        return false;
    }
    out = ClientRecord::fromBytes(bytes);
    return whole;
}

void ClientFile::write(int n, const ClientRecord& rec) {
    const ClientRecord::Bytes bytes = rec.toBytes();
    file().write(n, bytes);
}

}  // namespace core
