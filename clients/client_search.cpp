#include "clients/client_search.h"

#include <bit>
#include <charconv>
#include <cstdint>

#include "clients/client_line.h"
#include "core/record_scan.h"
#include "dos/scan_text.h"

namespace clients {

void upperInPlace(std::string& text) {
    dos::scan::upperInto(text, text.data());
}

namespace {

// The search reads the file whole: one block size from the start.
constexpr std::size_t kBlockBytes = 1 << 20;

// Where the parts of a list line stand: "  " name "     " phone " " number.
constexpr std::size_t kNameWidth = decltype(core::ClientRecord::Name)::kWidth;
constexpr std::size_t kPhoneWidth = decltype(core::ClientRecord::Phone)::kWidth;
constexpr std::size_t kNameAt = 2;
constexpr std::size_t kPhoneAt = kNameAt + kNameWidth + 5;
constexpr std::size_t kNumberAt = kLineNumberColumn;  // after the number's blank
static_assert(kPhoneAt + kPhoneWidth + 1 == kNumberAt);
static_assert(kNumberAt + 5 <= dos::scan::UpperNeedle::kWindow);

// Bits first..first + count - 1.
constexpr std::uint64_t bits(std::size_t first, std::size_t count) {
    return ((std::uint64_t{1} << count) - 1) << first;
}
// The blanks a list line puts around its name, phone and number.
constexpr std::uint64_t kLineBlanks = bits(0, kNameAt) |
                                      bits(kNameAt + kNameWidth, kPhoneAt - kNameAt - kNameWidth) |
                                      bits(kPhoneAt + kPhoneWidth, 1);

// The client search's look at a client: the search text in its list line as the line reads
// upper-cased. The line is not built for every client: the bytes where the text's first and
// last bytes match are marked in the name and phone where they stand in the record, beside the
// line's blanks and number, and only a client with a place where both match has its line built
// and compared.
class LineSearch {
  public:
    explicit LineSearch(std::string_view needle) : upper_(needle) {
        if (!needle.empty()) {
            blanks_.first = upper_.firstIs(' ') ? kLineBlanks : 0;
            blanks_.last = upper_.lastIs(' ') ? kLineBlanks : 0;
            digitEdged_ = isDigit(needle.front()) || isDigit(needle.back());
        }
    }

    // Whether the line of client n (1 .. 32767), whose name and phone are given, holds the
    // text; when it does, line is that line.
    bool holds(std::string_view name, std::string_view phone, int n, std::string& line) const {
        if (upper_.size() == 0) {
            buildListLine(name, phone, n, line);
            return true;
        }
        if (upper_.never()) {
            return false;
        }
        const std::size_t digitCount = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5;
        dos::scan::UpperNeedle::Marks m = blanks_;
        const auto add = [&m](const dos::scan::UpperNeedle::Marks& part, std::size_t at) {
            m.first |= part.first << at;
            m.last |= part.last << at;
        };
        add(upper_.marks(name.data(), kNameWidth), kNameAt);
        add(upper_.marks(phone.data(), kPhoneWidth), kPhoneAt);
        if (digitEdged_) {
            char digits[8];
            std::to_chars(digits, digits + sizeof digits, n);
            for (std::size_t i = 0; i < digitCount; ++i) {
                m.first |= std::uint64_t{upper_.firstIs(digits[i])} << (kNumberAt + i);
                m.last |= std::uint64_t{upper_.lastIs(digits[i])} << (kNumberAt + i);
            }
        }
        std::uint64_t places = upper_.places(m, kNumberAt + digitCount);
        if (places == 0) {
            return false;
        }
        buildListLine(name, phone, n, line);
        for (; places != 0; places &= places - 1) {
            if (upper_.standsAt(line.data() + std::countr_zero(places))) {
                return true;
            }
        }
        return false;
    }

  private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    dos::scan::UpperNeedle upper_;
    dos::scan::UpperNeedle::Marks blanks_;
    bool digitEdged_ = false;  // the text begins or ends with a digit: the number is marked
};

}  // namespace

SearchResult searchClients(core::ClientFile& file, std::string_view needle, int limit) {
    SearchResult result;
    core::RecordScan<core::ClientRecord> scan(file, 1, file.count(), kBlockBytes, kBlockBytes);
    const LineSearch search(needle);
    std::string line;
    int matches = 0;
    while (scan.next()) {
        const std::string_view name = scan.text<&core::ClientRecord::Name>();
        const std::string_view phone = scan.text<&core::ClientRecord::Phone>();
        if (!search.holds(name, phone, scan.number(), line) || core::holdsVacantMark(name) ||
            core::holdsVacantMark(phone)) {
            continue;
        }
        if (++matches > limit) {
            result.lines.clear();
            result.lines.shrink_to_fit();
            result.tooMany = true;
            return result;
        }
        result.lines.push_back(line);
    }
    return result;
}

}  // namespace clients
