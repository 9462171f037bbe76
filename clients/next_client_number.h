// The number a new client gets: the first record, from 1, whose name holds the vacant mark;
// when there is none, the number after the last record (1 for an empty or new file).
#pragma once

#include "core/client_file.h"

namespace clients {

// 0 when the file has no vacant record and already holds the most clients a 16-bit client
// number allows (32767): there is no number left for a new client. Disk errors are thrown as
// dos::DosError.
int nextClientNumber(core::ClientFile& file);

}  // namespace clients
