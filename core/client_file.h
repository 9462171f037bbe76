// CLIENT.DAT: ClientRecords one after the other, no header; client n is record n. Each
// operation opens the file afresh so that it sees what the previous one wrote; a missing file
// is created empty. Every failure throws dos::DosError.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/client_record.h"
#include "dos/filesystem.h"
#include "dos/recordfile.h"

namespace core {

// The largest client count: client numbers are 16-bit numbers.
inline constexpr std::int16_t kMaxClientRecords = 32767;

class ClientFile {
  public:
    static constexpr std::size_t kRecordLength = ClientRecord::kSize;
    static constexpr std::string_view kFileName = "CLIENT.DAT";

    ClientFile() = default;

    // Closes what is open and opens the file afresh (created empty when missing).
    void open(dos::FileSystem& fs = dos::files(), std::string_view dosPath = kFileName);
    void close();
    bool isOpen() const { return file_.has_value() && file_->isOpen(); }

    std::uint64_t length() const;
    // The client count: the length / 127 rounded to the nearest whole number.
    std::int16_t count() const;

    // Reads client n into out. Returns false when n is not a whole record of the file; the
    // missing text of a partial last record reads as blanks.
    bool read(int n, ClientRecord& out);
    // Writes client n whole and syncs it to disk; count() + 1 appends.
    void write(int n, const ClientRecord& rec);

  private:
    dos::RecordFile& file();

    std::optional<dos::RecordFile> file_;
};

}  // namespace core
