// Text work of the record scans, done eight bytes at a time: upper-casing ASCII letters (the
// rule of UCASE$: CP437 bytes above 127 unchanged) and finding a text in a short one. A scan
// does both for a field of every record, so they are inline.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dos::scan {

// Byte i of a word read with memcpy is bits 8i..8i+7.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

// The eight bytes of a word with each 'a'..'z' upper-cased: bit 7 of each byte of `lower` is
// set where the byte is a lower-case letter, and clearing bit 5 there upper-cases it.
inline std::uint64_t upperWord(std::uint64_t x) {
    const std::uint64_t seven = x & ~kHigh;
    const std::uint64_t fromA = seven + (0x80 - 'a') * kOnes;      // bit 7: at least 'a'
    const std::uint64_t pastZ = seven + (0x80 - 'z' - 1) * kOnes;  // bit 7: beyond 'z'
    const std::uint64_t lower = fromA & ~pastZ & ~x & kHigh;
    return x ^ (lower >> 2);
}

inline char upperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Upper-cases text into out: text.size() bytes, text's own bytes or bytes apart from them.
inline void upperInto(std::string_view text, char* out) {
    const std::size_t n = text.size();
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = upperChar(text[i]);
        }
        return;
    }
    // Whole words, the last one overlapping the one before when n is not a multiple of 8.
    for (std::size_t i = 0;; i += 8) {
        const std::size_t at = i + 8 <= n ? i : n - 8;
        std::uint64_t w;
        std::memcpy(&w, text.data() + at, 8);
        w = upperWord(w);
        std::memcpy(out + at, &w, 8);
        if (at + 8 >= n) {
            return;
        }
    }
}

// The bytes of x that are zero, as bit 7 of each such byte (exact: no byte is made up).
inline std::uint64_t zeroBytes(std::uint64_t x) {
    return ~(((x & ~kHigh) + ~kHigh) | x | ~kHigh);
}

inline std::uint64_t loadWord(const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
}

// Whether needle occurs in text (as std::string_view::find finds it: an empty needle occurs
// everywhere). Candidates for needle's first byte are found a word at a time.
inline bool holds(std::string_view text, std::string_view needle) {
    const std::size_t n = text.size();
    if (needle.size() > n) {
        return false;
    }
    if (needle.empty()) {
        return true;
    }
    const std::size_t lastStart = n - needle.size();
    const auto matchesAt = [&](std::size_t at) {
        return std::memcmp(text.data() + at + 1, needle.data() + 1, needle.size() - 1) == 0;
    };
    if (n < 8) {
        for (std::size_t at = 0; at <= lastStart; ++at) {
            if (text[at] == needle[0] && matchesAt(at)) {
                return true;
            }
        }
        return false;
    }
    const std::uint64_t first = static_cast<unsigned char>(needle[0]) * kOnes;
    // Candidates in the word at base, from byte `from` of it on.
    const auto inWord = [&](std::size_t base, std::size_t from) {
        std::uint64_t zero = zeroBytes(loadWord(text.data() + base) ^ first);
        zero &= ~std::uint64_t{0} << (8 * from);
        while (zero != 0) {
            const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(zero) / 8);
            if (at > lastStart) {
                return false;
            }
            if (matchesAt(at)) {
                return true;
            }
            zero &= zero - 1;
        }
        return false;
    };
    std::size_t i = 0;
    for (; i + 8 <= n && i <= lastStart; i += 8) {
        if (inWord(i, 0)) {
            return true;
        }
    }
    // The rest: the last word of the text, without the bytes already looked at.
    return i < n && i <= lastStart && inWord(n - 8, i - (n - 8));
}

}  // namespace dos::scan
