/*
 * Builds and takes apart the comma-separated lines of the text work files. On the way out, the
 * append functions add quoted texts and plain digits to a caller's string; commas and line ends
 * are left to the caller. On the way in, TextLines cuts a text into lines, splitItems runs an
 * ItemCursor over one line, and wholeNumberItem turns an item into a number. Lines and items are
 * views, so the text they came from must outlive them.
 */
#include "ledger/work_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dos/basic.h"
#include "dos/error.h"

namespace ledger {

void blankLineEnds(char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == '\r' || p[i] == '\n' || p[i] == '\x1A') {
            p[i] = ' ';
        }
    }
}

void appendTextItem(std::string& out, std::string_view text) {
    const std::size_t at = out.size();
    // Room for the text and its two quotes. The resize may move out's bytes, so text must not
    // point into out.
    out.resize(at + text.size() + 2);
    char* p = out.data() + at;
    *p++ = '"';
    copyTextItem(p, text.data(), text.size());
    p[text.size()] = '"';
}

void appendWholeNumber(std::string& out, long long value) {
    char digits[24];
    int n = 0;
    // Negated as unsigned, because the smallest long long has no positive counterpart.
    unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value);
    // Runs at least once, so that 0 gives "0"; the digits come lowest first and are appended
    // backwards below.
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) {
        out += '-';
    }
    while (n > 0) {
        out += digits[--n];
    }
}

std::string_view ItemCursor::next(std::size_t width) {
    if (ended_) {
        return {};
    }
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) {
        ++pos_;
    }
    // After a trailing comma more() is still true, and this call gives the empty last item.
    if (pos_ >= s_.size()) {
        ended_ = true;
        return {};
    }
    std::string_view item;
    std::size_t comma = std::string_view::npos;
    if (s_[pos_] == '"') {
        const std::size_t start = pos_ + 1;
        const std::size_t atWidth = start + width;
        std::size_t close = std::string_view::npos;
        // With width 5, "AB"CD",7 has a quote at index 6 followed by a comma, so the item is
        // AB"CD; without the width it would stop at AB.
        if (width > 0 && atWidth < s_.size() && s_[atWidth] == '"' &&
            (atWidth + 1 == s_.size() || s_[atWidth + 1] == ',')) {
            close = atWidth;
        } else {
            close = s_.find('"', start);
        }
        if (close == std::string_view::npos) {
            ended_ = true;  // an unclosed quote runs to the end of the line
            return s_.substr(start);
        }
        item = s_.substr(start, close - start);
        // Anything between the closing quote and the comma is dropped.
        comma = close + 1 < s_.size() && s_[close + 1] == ',' ? close + 1 : s_.find(',', close + 1);
    } else {
        comma = s_.find(',', pos_);
        item = s_.substr(pos_,
                         comma == std::string_view::npos ? std::string_view::npos : comma - pos_);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) {
            item.remove_suffix(1);
        }
    }
    if (comma == std::string_view::npos) {
        ended_ = true;
        pos_ = s_.size();
    } else {
        pos_ = comma + 1;
    }
    return item;
}

std::size_t splitItems(std::string_view line, std::span<const std::size_t> widths,
                       std::span<std::string_view> items) {
    ItemCursor c(line);
    std::size_t found = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (c.more()) {
            items[i] = c.next(i < widths.size() ? widths[i] : 0);
            ++found;
        } else {
            items[i] = {};
        }
    }
    return found;
}

std::int32_t wholeNumberItem(std::string_view item) {
    // Nine digits reach at most 999,999,999, which fits 32 bits; signs, blanks, fractions and
    // longer items take the slower way below.
    if (!item.empty() && item.size() <= 9) {
        std::int32_t n = 0;
        bool plain = true;
        for (const char ch : item) {
            plain = plain && ch >= '0' && ch <= '9';
            n = plain ? n * 10 + (ch - '0') : 0;
        }
        if (plain) {
            return n;
        }
    }
    const double v = dos::basic::roundHalfEven(dos::basic::val(item));
    // Written as a negation so that a NaN fails too; the check must precede the cast, which is
    // undefined out of range.
    if (!(v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max())) {
        throw dos::DosError(dos::ErrorKind::Overflow, "Overflow");
    }
    return static_cast<std::int32_t>(v);
}

TextLines::TextLines(std::string_view text) : text_(text) {
    if (const void* z = std::memchr(text_.data(), '\x1A', text_.size())) {
        text_ =
            text_.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - text_.data()));
    }
}

bool TextLines::next(std::string_view& line) {
    if (pos_ >= text_.size()) {
        return false;
    }
    const std::size_t end = text_.find_first_of("\r\n", pos_);
    // A last line without a line end still counts.
    if (end == std::string_view::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
        return true;
    }
    line = text_.substr(pos_, end - pos_);
    // CR LF is passed as one: in A, CR, LF, B the next line starts at 3.
    pos_ = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
    return true;
}

}  // namespace ledger
