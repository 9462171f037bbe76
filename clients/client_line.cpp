/*
 * Writes the client list's lines and reads the client number back from them, so each line carries
 * its own client. Both directions depend on full-width fields: 2 + 30 + 5 + 15 = 52 characters,
 * which puts the number's blank at column 53.
 */
#include "clients/client_line.h"

#include <charconv>

#include "dos/basic.h"

namespace clients {

void buildListLine(const core::ClientRecord& rec, int n, std::string& out) {
    buildListLine(rec.Name.view(), rec.Phone.view(), n, out);
}

void buildListLine(std::string_view name, std::string_view phone, int n, std::string& out) {
    out.assign("  ");
    out.append(name);
    out.append("     ");
    out.append(phone);
    // The number as STR$ gives it: a leading blank, then the digits (n is never negative).
    char digits[8];
    // to_chars writes no terminating zero, so end marks where the digits stop.
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.push_back(' ');
    out.append(digits, end);
}

std::string listLine(const core::ClientRecord& rec, int n) {
    std::string out;
    buildListLine(rec, n, out);
    return out;
}

std::int16_t lineClientNumber(std::string_view line) {
    if (line.size() < kLineNumberColumn) {
        return 0;
    }
    const double value = dos::basic::val(line.substr(kLineNumberColumn - 1));
    if (!(value >= 1 && value <= 32767)) {
        return 0;
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace clients
