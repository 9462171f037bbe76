#include "clients/client_search.h"

#include <array>
#include <charconv>

#include "clients/client_line.h"
#include "core/record_scan.h"
#include "dos/scan_text.h"

namespace clients {

void upperInPlace(std::string& text) {
    dos::scan::upperInto(text, text.data());
}

namespace {

// The list line of a client as the search looks at it: built in place from the two fields it
// shows, letters upper-cased, without making a string for every client.
class SearchLine {
  public:
    SearchLine() { line_.fill(' '); }

    // The upper-cased line of client n whose name and phone are given.
    std::string_view set(std::string_view name, std::string_view phone, int n) {
        dos::scan::upperInto(name, line_.data() + kNameAt);
        dos::scan::upperInto(phone, line_.data() + kPhoneAt);
        const auto end =
            std::to_chars(line_.data() + kNumberAt, line_.data() + line_.size(), n).ptr;
        return std::string_view(line_.data(), static_cast<std::size_t>(end - line_.data()));
    }

  private:
    static constexpr std::size_t kNameWidth = decltype(core::ClientRecord::Name)::kWidth;
    static constexpr std::size_t kPhoneWidth = decltype(core::ClientRecord::Phone)::kWidth;
    static constexpr std::size_t kNameAt = 2;
    static constexpr std::size_t kPhoneAt = kNameAt + kNameWidth + 5;
    static constexpr std::size_t kNumberAt = kLineNumberColumn;  // after the number's blank

    std::array<char, kLineNumberColumn + 8> line_{};
};

}  // namespace

SearchResult searchClients(core::ClientFile& file, std::string_view needle, int limit) {
    SearchResult result;
    core::RecordScan<core::ClientRecord> scan(file, 1, file.count());
    SearchLine upper;
    int matches = 0;
    while (scan.next()) {
        const std::string_view name = scan.text<&core::ClientRecord::Name>();
        const std::string_view phone = scan.text<&core::ClientRecord::Phone>();
        if (!dos::scan::holds(upper.set(name, phone, scan.number()), needle) ||
            core::holdsVacantMark(name) || core::holdsVacantMark(phone)) {
            continue;
        }
        if (++matches > limit) {
            result.lines.clear();
            result.lines.shrink_to_fit();
            result.tooMany = true;
            return result;
        }
        result.lines.push_back(listLine(scan.record(), scan.number()));
    }
    return result;
}

}  // namespace clients
