// The line the active client list shows for one client: two blanks, the name (30 columns),
// five blanks, the phone (15 columns, under "Account #:") and from column 53 the client number
// with its leading blank (under "Client #:").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/client_record.h"

namespace clients {

// Column (from 1) where the client number starts.
inline constexpr std::size_t kLineNumberColumn = 53;

// Builds the list line of client n into out (reusing its storage).
void buildListLine(const core::ClientRecord& rec, int n, std::string& out);
// The same from the client's name and phone fields, full width.
void buildListLine(std::string_view name, std::string_view phone, int n, std::string& out);
std::string listLine(const core::ClientRecord& rec, int n);

// The client number written from column 53 to the end of a list line; 0 for a line without
// one (also the empty text of a list with nothing selected) or one outside 1..32767.
std::int16_t lineClientNumber(std::string_view line);

}  // namespace clients
