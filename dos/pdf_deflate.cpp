// The pages' text as zlib streams: one dynamic Huffman block per stream (RFC 1950, RFC 1951).
#include "dos/pdf_deflate.h"

#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace dos {

namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 258;
constexpr int kEndOfBlock = 256;

std::uint32_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The length code (257-285) of a match length, its extra bits and their value.
struct Coded {
    int symbol;
    int extraBits;
    std::uint32_t extra;
};

Coded lengthCode(std::size_t length) {
    if (length == kMaxMatch) {
        return {285, 0, 0};
    }
    const auto v = static_cast<std::uint32_t>(length - 3);
    if (v < 8) {
        return {257 + static_cast<int>(v), 0, 0};
    }
    const int n = 31 - __builtin_clz(v);  // v < 2^n+1
    return {257 + 4 * (n - 1) + static_cast<int>((v >> (n - 2)) & 3), n - 2,
            v & ((1u << (n - 2)) - 1)};
}

// The codes of every match length, looked up.
const std::array<Coded, kMaxMatch + 1>& lengthCodes() {
    static const std::array<Coded, kMaxMatch + 1> codes = [] {
        std::array<Coded, kMaxMatch + 1> c{};
        for (std::size_t l = 3; l <= kMaxMatch; ++l) {
            c[l] = lengthCode(l);
        }
        return c;
    }();
    return codes;
}

inline Coded distanceCode(std::size_t distance) {
    const auto v = static_cast<std::uint32_t>(distance - 1);
    if (v < 4) {
        return {static_cast<int>(v), 0, 0};
    }
    const int n = 31 - __builtin_clz(v);
    return {2 * n + static_cast<int>((v >> (n - 1)) & 1), n - 1, v & ((1u << (n - 1)) - 1)};
}

// Huffman code lengths for the frequencies, none longer than limit; every symbol with a
// frequency gets a code. Too long a code flattens the frequencies, until none is.
std::vector<std::uint8_t> codeLengths(std::vector<std::uint64_t> freq, int limit) {
    const std::size_t n = freq.size();
    std::vector<std::uint8_t> lengths(n, 0);
    for (;;) {
        std::vector<std::size_t> order;
        for (std::size_t s = 0; s < n; ++s) {
            if (freq[s] > 0) {
                order.push_back(s);
            }
        }
        if (order.size() == 1) {
            lengths[order[0]] = 1;
            return lengths;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return freq[a] < freq[b]; });
        // The two-queue construction: leaves in order, then the inner nodes as they are made.
        const std::size_t leaves = order.size();
        std::vector<std::uint64_t> weight(2 * leaves);
        std::vector<std::size_t> parent(2 * leaves, 0);
        for (std::size_t i = 0; i < leaves; ++i) {
            weight[i] = freq[order[i]];
        }
        std::size_t nextLeaf = 0, nextInner = leaves, made = leaves;
        const auto take = [&] {
            if (nextLeaf < leaves && (nextInner == made || weight[nextLeaf] <= weight[nextInner])) {
                return nextLeaf++;
            }
            return nextInner++;
        };
        while (made < 2 * leaves - 1) {
            const std::size_t a = take();
            const std::size_t b = take();
            weight[made] = weight[a] + weight[b];
            parent[a] = parent[b] = made;
            ++made;
        }
        std::vector<int> depth(2 * leaves - 1, 0);
        int longest = 0;
        for (std::size_t i = 2 * leaves - 1; i-- > 0;) {
            depth[i] = i == 2 * leaves - 2 ? 0 : depth[parent[i]] + 1;
        }
        for (std::size_t i = 0; i < leaves; ++i) {
            lengths[order[i]] = static_cast<std::uint8_t>(depth[i]);
            longest = std::max(longest, depth[i]);
        }
        if (longest <= limit) {
            return lengths;
        }
        for (std::uint64_t& f : freq) {
            if (f > 0) {
                f = (f >> 1) | 1;
            }
        }
    }
}

// The canonical codes of the lengths, bit-reversed for sending.
template <std::size_t N>
void assignCodes(const std::vector<std::uint8_t>& lengths,
                 std::array<TextDeflater::Code, N>& codes) {
    int count[16] = {};
    for (const std::uint8_t l : lengths) {
        ++count[l];
    }
    count[0] = 0;
    std::uint32_t next[16] = {};
    std::uint32_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + static_cast<std::uint32_t>(count[bits - 1])) << 1;
        next[bits] = code;
    }
    for (std::size_t s = 0; s < N; ++s) {
        const int l = lengths[s];
        codes[s] = {};
        if (l == 0) {
            continue;
        }
        const std::uint32_t c = next[l]++;
        std::uint32_t reversed = 0;
        for (int b = 0; b < l; ++b) {
            reversed |= ((c >> b) & 1u) << (l - 1 - b);
        }
        codes[s] = {reversed, static_cast<std::uint8_t>(l)};
    }
}

// Bits into bytes, the first bit the lowest of its byte.
class BitWriter {
  public:
    explicit BitWriter(char* at) : at_(at) {}
    void put(std::uint32_t bits, int count) {
        bits_ |= static_cast<std::uint64_t>(bits) << count_;
        count_ += count;
        if (count_ >= 32) {
            const auto word = static_cast<std::uint32_t>(bits_);
            std::memcpy(at_, &word, 4);
            at_ += 4;
            bits_ >>= 32;
            count_ -= 32;
        }
    }
    void put(const TextDeflater::Code& c) { put(c.bits, c.length); }
    // The last bits, filled up to a whole byte; returns the end.
    char* finish() {
        while (count_ > 0) {
            *at_++ = static_cast<char>(bits_ & 0xFF);
            bits_ >>= 8;
            count_ -= 8;
        }
        count_ = 0;
        return at_;
    }
    std::uint64_t bits() const { return bits_; }
    int count() const { return count_; }
    char* at() const { return at_; }

  private:
    char* at_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

// The Adler-32 checksum of a zlib stream's bytes. With SSE2, sixteen bytes a step: their sum,
// and their shares of the second sum (weights 16 down to 1), added up in lanes apart from the
// sums of the steps before.
std::uint32_t adler32Of(std::string_view bytes) {
#if defined(__SSE2__)
    constexpr std::uint32_t kBase = 65521;
    // Steps whose lane sums stay below 2^32 (as zlib's 5552 bytes between reductions).
    constexpr std::size_t kSteps = 5552 / 16;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    std::uint64_t a = 1, b = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    const auto total = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_cvtsi128_si32(v)));
    };
    while (n >= 16) {
        const std::size_t steps = std::min(kSteps, n / 16);
        __m128i sums = zero;    // of the bytes so far (in two lanes)
        __m128i before = zero;  // of sums, once before each step
        __m128i shares = zero;  // of the weighted bytes
        for (std::size_t k = 0; k < steps; ++k, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            before = _mm_add_epi32(before, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
            shares = _mm_add_epi32(shares, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
            shares = _mm_add_epi32(shares, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
        }
        b += 16 * steps * a + 16 * total(before) + total(shares);
        a += total(sums);
        n -= 16 * steps;
        a %= kBase;
        b %= kBase;
    }
    for (; n > 0; --n, ++p) {
        a += *p;
        b += a;
    }
    return static_cast<std::uint32_t>((b % kBase) << 16 | (a % kBase));
#else
    return static_cast<std::uint32_t>(adler32(adler32(0L, Z_NULL, 0),
                                              reinterpret_cast<const Bytef*>(bytes.data()),
                                              static_cast<uInt>(bytes.size())));
#endif
}

// The order in which the code-length code's lengths are sent.
constexpr int kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

}  // namespace

template <class Literal, class Match>
void TextDeflater::parse(std::string_view bytes, Literal&& literal, Match&& match) {
    const char* const p = bytes.data();
    const std::size_t n = bytes.size();
    if (base_ > (1u << 31)) {
        std::fill(places_.begin(), places_.end(), 0u);
        base_ = 0;
    }
    // A place is stored plus base_ + 1, so that 0 is no place and earlier streams' places are
    // below base_ + 1.
    const std::uint32_t base = base_ + 1;
    std::size_t i = 0;
    while (i + kMinMatch <= n) {
        const std::uint32_t v = load32(p + i);
        const std::uint32_t h = (v * 2654435761u) >> (32 - kHashBits);
        const std::uint32_t stored = places_[h];
        places_[h] = base + static_cast<std::uint32_t>(i);
        if (stored >= base) {
            const std::size_t from = stored - base;
            if (i - from <= kWindow && load32(p + from) == v) {
                const std::size_t most = std::min(kMaxMatch, n - i);
                std::size_t length = kMinMatch;
                while (length + 8 <= most) {
                    const std::uint64_t diff = load64(p + from + length) ^ load64(p + i + length);
                    if (diff != 0) {
                        length += static_cast<std::size_t>(__builtin_ctzll(diff) / 8);
                        goto found;
                    }
                    length += 8;
                }
                while (length < most && p[from + length] == p[i + length]) {
                    ++length;
                }
            found:
                match(length, i - from);
                i += length;
                continue;
            }
        }
        literal(static_cast<unsigned char>(p[i]));
        ++i;
    }
    for (; i < n; ++i) {
        literal(static_cast<unsigned char>(p[i]));
    }
    base_ += static_cast<std::uint32_t>(n) + 1;
}

TextDeflater::TextDeflater(std::string_view sample) : places_(std::size_t{1} << kHashBits, 0) {
    // Every symbol counted once more than the sample has it: each has a code.
    std::vector<std::uint64_t> litFreq(litLen_.size(), 1), distFreq(dist_.size(), 1);
    parse(
        sample, [&](unsigned char b) { ++litFreq[b]; },
        [&](std::size_t length, std::size_t distance) {
            ++litFreq[static_cast<std::size_t>(lengthCode(length).symbol)];
            ++distFreq[static_cast<std::size_t>(distanceCode(distance).symbol)];
        });
    const std::vector<std::uint8_t> litLengths = codeLengths(litFreq, 15);
    const std::vector<std::uint8_t> distLengths = codeLengths(distFreq, 15);
    assignCodes(litLengths, litLen_);
    assignCodes(distLengths, dist_);

    // The header: the lengths of both codes, each sent in the code-length code.
    std::vector<std::uint8_t> all(litLengths);
    all.insert(all.end(), distLengths.begin(), distLengths.end());
    std::vector<std::uint64_t> clFreq(19, 0);
    for (const std::uint8_t l : all) {
        ++clFreq[l];
    }
    const std::vector<std::uint8_t> clLengths = codeLengths(clFreq, 7);
    std::array<Code, 19> clCodes{};
    assignCodes(clLengths, clCodes);
    int hclen = 19;
    while (hclen > 4 && clLengths[static_cast<std::size_t>(kCodeLengthOrder[hclen - 1])] == 0) {
        --hclen;
    }
    std::string bytes(512, '\0');
    BitWriter w(bytes.data());
    w.put(1, 1);  // the last block
    w.put(2, 2);  // dynamic codes
    w.put(static_cast<std::uint32_t>(litLen_.size() - 257), 5);
    w.put(static_cast<std::uint32_t>(dist_.size() - 1), 5);
    w.put(static_cast<std::uint32_t>(hclen - 4), 4);
    for (int k = 0; k < hclen; ++k) {
        w.put(clLengths[static_cast<std::size_t>(kCodeLengthOrder[k])], 3);
    }
    for (const std::uint8_t l : all) {
        w.put(clCodes[l]);
    }
    header_.assign(bytes.data(), static_cast<std::size_t>(w.at() - bytes.data()));
    headerBits_ = w.bits();
    headerBitCount_ = w.count();
    std::fill(places_.begin(), places_.end(), 0u);
    base_ = 0;
}

void TextDeflater::compress(std::string_view bytes, std::string& out) {
    const std::size_t start = out.size();
    // At most 15 + 5 + 15 + 13 bits for a match of 4 bytes or more, 15 for a byte: under two
    // bytes a byte, with the header, the end and the checksum around them.
    out.resize(start + 2 + header_.size() + 8 + 2 * bytes.size() + 16);
    char* at = out.data() + start;
    *at++ = 0x78;  // deflate, 32 KiB window
    *at++ = 0x01;  // the fastest level; the check bits make 0x7801 a multiple of 31
    std::memcpy(at, header_.data(), header_.size());
    BitWriter w(at + header_.size());
    w.put(static_cast<std::uint32_t>(headerBits_), headerBitCount_);
    parse(
        bytes, [&](unsigned char b) { w.put(litLen_[b]); },
        [&, &lengths = lengthCodes()](std::size_t length, std::size_t distance) {
            const Coded& l = lengths[length];
            const Code& lc = litLen_[static_cast<std::size_t>(l.symbol)];
            w.put(lc.bits | l.extra << lc.length, lc.length + l.extraBits);
            const Coded d = distanceCode(distance);
            const Code& dc = dist_[static_cast<std::size_t>(d.symbol)];
            w.put(dc.bits | d.extra << dc.length, dc.length + d.extraBits);
        });
    w.put(litLen_[kEndOfBlock]);
    at = w.finish();
    const std::uint32_t check = adler32Of(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) {
        *at++ = static_cast<char>((check >> shift) & 0xFF);
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace dos
