// The one rule by which the text work files (BILLING.TMP, BILLING.RPT, Courier.RPT) are
// written and read back: a line per entry, its items separated by commas and ended by CR LF;
// a text item in double quotes with the padding of its field, a number as plain decimal text.
//
// Written, a text item keeps every byte except the three that would end its line or its text
// (CR, LF and Ctrl+Z), which become blanks, so that a line always holds one whole entry. Read
// back, a quoted item of a known width is taken at that width when its closing quote stands
// there (so a name holding a double quote reads whole); otherwise it runs to the next double
// quote. An unquoted item runs to the next comma, blanks around it dropped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace ledger {

// A work file that ends in the middle of an entry (a line holding fewer items than its
// entry): the run or report that reads it ends with message().
struct CutEntry {
    std::string file;  // "BILLING.TMP"
    std::string message() const { return file + " ends in the middle of an entry"; }
};

// Whether n bytes at p hold one below 32 (where the line ends and Ctrl+Z are): sixteen or
// eight at a time, the last chunk overlapping the one before.
inline bool holdsControlBytes(const char* p, std::size_t n) {
    if (n >= 16) {
        using Bytes = unsigned char __attribute__((vector_size(16)));
        using Flags = signed char __attribute__((vector_size(16)));
        Flags low = {};
        for (std::size_t at = 0;; at += sizeof(Bytes)) {
            Bytes w;
            std::memcpy(&w, p + std::min(at, n - sizeof w), sizeof w);
            low |= w < 32;
            if (at + sizeof w >= n) {
                break;
            }
        }
        std::uint64_t halves[2];
        std::memcpy(halves, &low, sizeof halves);
        return (halves[0] | halves[1]) != 0;
    }
    if (n >= 8) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, p, sizeof a);
        std::memcpy(&b, p + n - sizeof b, sizeof b);
        // A byte below 32 (of those below 128; one above 127 is no control byte).
        const auto below = [](std::uint64_t w) { return (w - kOnes * 0x20) & ~w & (kOnes << 7); };
        return (below(a) | below(b)) != 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) < 0x20) {
            return true;
        }
    }
    return false;
}

// CR, LF and Ctrl+Z of the n bytes at p as blanks.
void blankLineEnds(char* p, std::size_t n);
// Copies the n bytes of a text item, CR, LF and Ctrl+Z as blanks. The usual text holds none:
// the source is looked at in large chunks (the copy just written is not read back).
inline void copyTextItem(char* to, const char* from, std::size_t n) {
    if (n == 0) {
        return;
    }
    std::memcpy(to, from, n);
    if (holdsControlBytes(from, n)) {
        blankLineEnds(to, n);
    }
}
// A text item in double quotes, CR, LF and Ctrl+Z as blanks, appended to out.
void appendTextItem(std::string& out, std::string_view text);
// A whole number as plain digits (a minus before a negative one).
void appendWholeNumber(std::string& out, long long value);

// The items of one line (without its line end), one after the other.
class ItemCursor {
  public:
    explicit ItemCursor(std::string_view line) : s_(line) {}

    // Whether another item is left (a line of n commas holds n + 1 items).
    bool more() const { return !ended_; }
    // The next item; width is the field width of a quoted text item (0: not known). Empty
    // when no item is left.
    std::string_view next(std::size_t width = 0);

  private:
    std::string_view s_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// The first items.size() items of a line into items, widths[i] the width of item i (0 for
// numbers); returns how many the line holds (fewer: the line is cut short; the rest empty).
std::size_t splitItems(std::string_view line, std::span<const std::size_t> widths,
                       std::span<std::string_view> items);

// A whole-number item (a job or invoice number) by the text-to-number rule, rounded half to
// even; beyond 32 bits it is an Overflow (dos::DosError), as a long variable reads it.
std::int32_t wholeNumberItem(std::string_view item);

// Whether a line holds no entry (empty or blanks only). Inline: every line of a run is asked,
// and an entry's first byte answers.
inline bool isBlankLine(std::string_view line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t') {
            return false;
        }
    }
    return true;
}

// The lines of text held in memory: each without its line end (CR LF, LF or a lone CR); a
// Ctrl+Z ends the text. The same lines as WorkFileReader gives from a file.
class TextLines {
  public:
    explicit TextLines(std::string_view text);
    bool next(std::string_view& line);

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace ledger
