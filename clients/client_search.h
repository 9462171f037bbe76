// The client list search: every record of CLIENT.DAT, in file order, whose list line holds the
// search string anywhere (name, phone, client number, the blanks between them included) and no
// vacant mark. No more than the limit of lines is ever held: one match more ends the search
// with an empty result marked as too many.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/client_file.h"

namespace clients {

inline constexpr int kSearchLimit = 500;

struct SearchResult {
    std::vector<std::string> lines;  // list lines of the matches, in file order
    bool tooMany = false;            // more than the limit matched; lines is then empty
};

// ASCII letters to upper case in place (bytes above 127 unchanged).
void upperInPlace(std::string& text);

// Scans the open client file from record 1 to its last record for needle, which the caller
// has upper-cased. Disk errors are thrown as dos::DosError.
SearchResult searchClients(core::ClientFile& file, std::string_view needle,
                           int limit = kSearchLimit);

}  // namespace clients
