// The client list's Print menu: the client file on the printer of PrinterPort, on single
// sheets. "Print Client Numbers" gives one line per client (name, phone, number), 50 to a
// sheet; "Print Client List" a block of four lines per client (name, phone and number; address
// and city; contact; an empty line), 12 to a sheet. After each full sheet the operator is
// asked to put in a new one (not asked when the printer feeds itself); no form feed is sent.
#pragma once

#include <string>

#include "core/client_record.h"

namespace clients {

enum class ClientListKind { Numbers, Full };

void PrintClientNumbers();
void PrintClientList();
void printClients(ClientListKind kind);

// ---- The printed lines. ----
// "    " name (30), 13 blanks, phone (15), 3 blanks, the number printed as a number (" 7 ").
std::string clientNumberLine(const core::ClientRecord& rec, int n);

}  // namespace clients
