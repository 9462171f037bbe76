// Compression of the client file: the vacant records of CLIENT.DAT squeezed out, the clients
// behind them renumbered 1, 2, 3, ... in their old order, the file as it was kept as
// CLIENT.OLD. Started from the main form's Utility > Compress Datafile.
//
// The client file is never at risk: CLIENT.OLD is made a second name of the old file (a hard
// link; a synced copy where the drive cannot hold one) and is on the disk before anything else
// changes, and the new file is written under a temporary name, synced, and only then takes
// the place of CLIENT.DAT, which leaves the old file to CLIENT.OLD alone. After any failure
// CLIENT.DAT is as it was and neither a work file nor the CLIENT.OLD made by the failed run is
// left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "clients/client_numbers.h"
#include "dos/error.h"

namespace clients {

inline constexpr std::string_view kOldClientFile = "CLIENT.OLD";

// Utility > Compress Datafile: the three-tone warning that client numbers change, and on OK
// CompressClientFile.
void CompressDatafile();
// The compression with its Please Wait window, its counters and its messages.
void CompressClientFile();

// ---- The work itself, without windows. ----

// Progress of the scan: records of the old file read so far and records kept so far.
using CompressionProgress = std::function<void(std::int64_t read, std::int64_t kept)>;

struct CompressedClients {
    std::string bytes;  // the kept records, whole, in their old order
    Renumbering numbers;
    std::int64_t oldCount = 0;  // N: records read
    std::int64_t newCount = 0;  // M: records kept
};

// The records of a client file's bytes that are not vacant (name not beginning with byte
// 254), each copied unchanged. The records are those the program counts: the length / 127
// rounded to the nearest whole number, a partial last record read with blanks for its
// missing text and 0 for a missing billing code. progress (may be empty) is told every
// few thousand records and at the end.
CompressedClients compressClientBytes(std::string_view oldFile,
                                      const CompressionProgress& progress = {});

struct CompressionResult {
    CompressedClients clients;
    bool replaced = false;  // false: nothing vacant, CLIENT.DAT left as it is
    // A failure after the new CLIENT.DAT had taken its place (the directory not synced): the
    // compression stands, and the operator is still told.
    std::optional<dos::DosError> lateError;
};

// The file work: CLIENT.DAT read and compressed; when a record was vacant, the old file kept
// as CLIENT.OLD (dos::FileSystem::linkOrCopy) and the new CLIENT.DAT put in place, else
// CLIENT.OLD a synced copy of the unchanged CLIENT.DAT. CLIENT.OLD must not exist (a link
// there is replaced, never followed). Throws
// dos::DosError, after removing the CLIENT.OLD of this run: CLIENT.DAT is then as it was.
CompressionResult compressClientFiles(const CompressionProgress& progress = {});

}  // namespace clients
