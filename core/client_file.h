// CLIENT.DAT: ClientRecords one after the other, no header; client n is record n. Each
// operation opens the file afresh so that it sees what the previous one wrote; a missing file
// is created empty. Every failure throws dos::DosError.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/client_record.h"
#include "core/record_file.h"

namespace core {

// The largest client count: client numbers are 16-bit numbers.
inline constexpr std::int16_t kMaxClientRecords = 32767;

template <>
struct RecordFileTraits<ClientRecord> {
    static constexpr std::int16_t kMaxRecords = kMaxClientRecords;
    static constexpr std::string_view kWhat = "client file";
    static constexpr std::string_view kDefaultName = "CLIENT.DAT";
};

// open() opens CLIENT.DAT in the working directory; count() is the client count, the length /
// 127 rounded to the nearest whole number; read(n) of a partial last record reads its missing
// text as blanks; write(n) syncs, count() + 1 appends.
class ClientFile : public RecordFileOf<ClientRecord> {
  public:
    static constexpr std::string_view kFileName = Traits::kDefaultName;
};

}  // namespace core
