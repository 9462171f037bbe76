/*
 * Finds the first byte in a block of text that can end a line. On x86-64 a function pointer,
 * chosen once at static initialization, leads to the AVX2 or the SSE2 scan; elsewhere the byte
 * loop does all the work. Each vector scan takes whole blocks only and hands the rest to the next
 * narrower one, AVX2 to SSE2 and SSE2 to the byte loop, so no load reaches past end.
 */
#include "ledger/line_stops.h"

#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ledger {

namespace {

bool isStop(char c) {
    return c == '\r' || c == '\n' || c == '\x1A';
}

const char* lineStopBytes(const char* p, const char* const end) {
    // The bound is tested before the byte is read, so an empty range returns end untouched.
    while (p < end && !isStop(*p)) {
        ++p;
    }
    return p;
}

#if defined(__x86_64__)

// Sixteen bytes at a time: each block of sixty-four first sifted for a byte below 27 (the
// three and a few other control bytes, rare in text), then looked at exactly.
const char* lineStopSse2(const char* p, const char* const end) {
    const __m128i below = _mm_set1_epi8(0x1A);
    const auto load = [](const char* q) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    const auto low = [&](const char* q) {
        const __m128i v = load(q);
        // SSE2 has no unsigned "at most" for bytes, but min(v, 26) equals v just where v is at
        // most 26: LF (10) stays 10 and matches, 'A' (65) becomes 26 and does not. Bytes from 0x80
        // up count as large, not as negative.
        return _mm_cmpeq_epi8(_mm_min_epu8(v, below), v);
    };
    // The three among the sixteen bytes at q, a bit each.
    const auto stops = [&](const char* q) {
        const __m128i v = load(q);
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                         _mm_cmpeq_epi8(v, below));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    for (; end - p >= 64; p += 64) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(low(p), low(p + 16)), _mm_or_si128(low(p + 32), low(p + 48)));
        // A tab passes the sieve too; stops then finds nothing in the four blocks and the loop
        // goes on.
        if (_mm_movemask_epi8(any) != 0) {
            for (int at = 0; at < 64; at += 16) {
                if (const unsigned bits = stops(p + at); bits != 0) {
                    // The lowest set bit is the earliest byte: CR at 5 and LF at 6 give 0x60, so 5
                    // is added. Zero must be ruled out first, as __builtin_ctz(0) is undefined.
                    return p + at + __builtin_ctz(bits);
                }
            }
        }
    }
    for (; end - p >= 16; p += 16) {
        if (const unsigned bits = stops(p); bits != 0) {
            return p + __builtin_ctz(bits);
        }
    }
    return lineStopBytes(p, end);
}

// The same thirty-two bytes at a time (no lambdas: they would not take the function's target).
#define KORV_AVX2_STOPS(v)                                                                   \
    static_cast<unsigned>(_mm256_movemask_epi8(                                              \
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf)), \
                        _mm256_cmpeq_epi8(v, below))))
__attribute__((target("avx2"))) const char* lineStopAvx2(const char* p, const char* const end) {
    const __m256i below = _mm256_set1_epi8(0x1A);
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    for (; end - p >= 64; p += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i any = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(a, below), a),
                                            _mm256_cmpeq_epi8(_mm256_min_epu8(b, below), b));
        if (_mm256_movemask_epi8(any) != 0) {
            if (const unsigned bits = KORV_AVX2_STOPS(a); bits != 0) {
                return p + __builtin_ctz(bits);
            }
            // The second half is looked at only after the first held no stop, which keeps the
            // result the earliest one.
            if (const unsigned bits = KORV_AVX2_STOPS(b); bits != 0) {
                return p + 32 + __builtin_ctz(bits);
            }
        }
    }
    for (; end - p >= 32; p += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if (const unsigned bits = KORV_AVX2_STOPS(a); bits != 0) {
            return p + __builtin_ctz(bits);
        }
    }
    // Fewer than 32 bytes are left: of 100 bytes, 64 and 32 are done and 4 go on.
    return lineStopSse2(p, end);
}
#undef KORV_AVX2_STOPS

using LineStop = const char* (*)(const char*, const char*);

LineStop chooseLineStop() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? lineStopAvx2 : lineStopSse2;
}

// Null until this file's dynamic initialization has run, so lineStop must not be called from a
// static initializer that may run earlier.
const LineStop kLineStop = chooseLineStop();

#endif

}  // namespace

const char* lineStop(const char* from, const char* end) {
#if defined(__x86_64__)
    return kLineStop(from, end);
#else
    return lineStopBytes(from, end);
#endif
}

}  // namespace ledger
