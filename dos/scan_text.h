// Text work of the record scans, done eight bytes at a time: upper-casing ASCII letters (the
// rule of UCASE$: CP437 bytes above 127 unchanged) and finding a text in a short one; and,
// sixteen bytes at a time, finding an upper-cased text in a field as it reads upper-cased
// without upper-casing the field. A scan does this for a field of every record, so it is
// inline.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A search text, upper-cased by the caller, found in texts as they read upper-cased: in(text)
// is holds(UCASE$(text), needle) without making the upper-cased copy. Letters are compared with
// their case bit set on both sides, every other byte as it stands. The bytes of a text that
// match the needle's first byte and those that match its last are marked sixteen bytes a load,
// as bit masks over up to 64 bytes (a field; a longer text a window at a time); only the places
// where both match are compared whole.
class UpperNeedle {
  public:
    static constexpr std::size_t kWindow = 64;  // the most bytes marks() marks at once

    explicit UpperNeedle(std::string_view needle) : text_(needle) {
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c >= 'a' && c <= 'z') {
                never_ = true;  // no upper-cased text holds a lower-case letter
            }
            fold_.push_back(c >= 'A' && c <= 'Z' ? char{0x20} : char{0});
            folded_.push_back(static_cast<char>(c | fold_.back()));
        }
#if defined(__SSE2__)
        if (!text_.empty()) {
            firstFold_ = _mm_set1_epi8(fold_.front());
            firstFolded_ = _mm_set1_epi8(folded_.front());
            lastFold_ = _mm_set1_epi8(fold_.back());
            lastFolded_ = _mm_set1_epi8(folded_.back());
        }
#endif
    }

    std::size_t size() const { return text_.size(); }
    // Whether no text holds it (it has a lower-case letter).
    bool never() const { return never_; }

    // Whether text, its letters upper-cased, holds the needle (an empty needle is everywhere).
    bool in(std::string_view text) const {
        const std::size_t k = text_.size(), n = text.size();
        if (k == 0) {
            return true;
        }
        if (never_ || k > n) {
            return false;
        }
        if (n >= 8 && k <= kWindow) {
            // Windows of up to 64 bytes, each next one from the first place the one before
            // could not try (it tries none the needle would reach past its end from); the last
            // one ends at the text's end.
            const std::size_t width = std::min(n, kWindow);
            for (std::size_t from = 0;; from += kWindow - (k - 1)) {
                const std::size_t at = std::min(from, n - width);
                const char* window = text.data() + at;
                for (std::uint64_t p = places(marks(window, width), width); p != 0; p &= p - 1) {
                    if (standsAt(window + std::countr_zero(p))) {
                        return true;
                    }
                }
                if (at + width == n) {
                    return false;
                }
            }
        }
        for (std::size_t at = 0; at + k <= n; ++at) {
            if (standsAt(text.data() + at)) {
                return true;
            }
        }
        return false;
    }

    // Bit i of first is set where text[i] matches the needle's first byte, of last where it
    // matches its last byte. Reads text[0 .. n - 1] only; 8 <= n <= 64, a needle not empty.
    struct Marks {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
    };
    Marks marks(const char* text, std::size_t n) const {
#if defined(__SSE2__)
        Marks m;
        if (n < 16) {
            // The first eight bytes and the last eight in one load.
            const __m128i bytes =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + n - 8)));
            const Lanes l = lanes(bytes);
            m.first = (l.first & 0xFF) | (std::uint64_t{l.first >> 8} << (n - 8));
            m.last = (l.last & 0xFF) | (std::uint64_t{l.last >> 8} << (n - 8));
            return m;
        }
        // Sixteen bytes a load, the last load overlapping the one before.
        for (std::size_t from = 0; from < n; from += 16) {
            const std::size_t at = std::min(from, n - 16);
            const Lanes l = lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)));
            m.first |= std::uint64_t{l.first} << at;
            m.last |= std::uint64_t{l.last} << at;
        }
        return m;
#else
        Marks m;
        for (std::size_t i = 0; i < n; ++i) {
            m.first |= std::uint64_t{firstIs(text[i])} << i;
            m.last |= std::uint64_t{lastIs(text[i])} << i;
        }
        return m;
#endif
    }

    // Whether byte c matches the needle's first byte, its last byte (a needle not empty).
    bool firstIs(char c) const { return static_cast<char>(c | fold_.front()) == folded_.front(); }
    bool lastIs(char c) const { return static_cast<char>(c | fold_.back()) == folded_.back(); }

    // The places of a text of n bytes (at most 64, marked by m with no mark past its end) where
    // the needle's first and last bytes both match: bit i where the needle would stand at
    // i .. i + k - 1 < n.
    std::uint64_t places(const Marks& m, std::size_t n) const {
        const std::size_t k = text_.size();
        if (k == 0 || k > n) {
            return 0;
        }
        return m.first & (m.last >> (k - 1));
    }

    // Whether the needle stands at text (text[0 .. k - 1] readable).
    bool standsAt(const char* text) const {
        for (std::size_t j = 0; j < text_.size(); ++j) {
            if (static_cast<char>(text[j] | fold_[j]) != folded_[j]) {
                return false;
            }
        }
        return true;
    }

  private:
#if defined(__SSE2__)
    // Lanes of sixteen bytes that match the needle's first byte, its last byte.
    struct Lanes {
        std::uint32_t first;
        std::uint32_t last;
    };
    Lanes lanes(__m128i bytes) const {
        const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(bytes, firstFold_), firstFolded_);
        const __m128i last = _mm_cmpeq_epi8(_mm_or_si128(bytes, lastFold_), lastFolded_);
        return {static_cast<std::uint32_t>(_mm_movemask_epi8(first)),
                static_cast<std::uint32_t>(_mm_movemask_epi8(last))};
    }
#endif

    std::string text_;
    std::string fold_;    // 0x20 at each letter, else 0
    std::string folded_;  // the needle with its letters' case bit set
    bool never_ = false;
#if defined(__SSE2__)
    // The first and last bytes' fold and folded byte in every lane.
    __m128i firstFold_{}, firstFolded_{}, lastFold_{}, lastFolded_{};
#endif
};

}  // namespace dos::scan
