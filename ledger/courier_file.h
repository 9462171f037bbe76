// Courier.RPT, the courier report's work file: one CourierEntry per job of the day file, in
// job order: the courier (15 characters with their padding) and the courier charge (the 8
// characters as typed), both quoted, and the job number. Lines follow the item rule of
// ledger/work_items.h.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "ledger/work_items.h"

namespace ledger {

inline constexpr std::string_view kCourierWorkFile = "Courier.RPT";

struct CourierEntry {
    std::string Courier;  // 15
    std::string Charge;   // 8, as typed
    std::int32_t JobNumber = 0;
};

// The room a job's line takes where the courier report writes it (the line itself is at
// most 42 bytes; the copies that make it write a few bytes past its end).
inline constexpr std::size_t kCourierEntryLongest = 96;

// The widths of the two texts of a job's entry: the courier and the courier charge.
inline constexpr std::size_t kCourierWidth = 15;
inline constexpr std::size_t kCourierChargeWidth = 8;

// The text of a job number that counts up by one, as a scan of a day's jobs meets them: what
// std::to_chars writes, held in two words. A step of a number of up to eight digits is worked
// out in the first word itself, so that the line written next copies whole words that were
// stored whole (a copy of bytes just stored one by one would wait for them).
class CountingNumber {
  public:
    explicit CountingNumber(std::int32_t value) { set(value); }
    std::int32_t value() const { return value_; }
    std::size_t size() const { return size_; }
    // The text's bytes at to, then zeros up to eight or sixteen bytes (room for sixteen). The
    // first word is copied on its own, as it was stored.
    void copyTo(char* to) const {
        std::memcpy(to, &words_[0], sizeof words_[0]);
        if (size_ > sizeof words_[0]) {
            std::memcpy(to + sizeof words_[0], &words_[1], sizeof words_[1]);
        }
    }
    // The number after this one (the largest stays as it is: no day file holds so many jobs).
    void next() {
        if (value_ <= 0 || value_ >= kEightDigits) {
            set(value_ == std::numeric_limits<std::int32_t>::max() ? value_ : value_ + 1);
            return;
        }
        ++value_;
        std::uint64_t w = words_[0];
        if (const unsigned last = shiftOf(size_ - 1); (w >> last & 0xFF) != '9') {
            words_[0] = w + (std::uint64_t{1} << last);  // nine steps in ten
            return;
        }
        std::size_t i = size_;
        while (i > 0 && byteAt(w, i - 1) == '9') {
            --i;
            w -= std::uint64_t{'9' - '0'} << shiftOf(i);
        }
        if (i > 0) {
            w += std::uint64_t{1} << shiftOf(i - 1);
        } else {
            // 9...9 became 10...0: a 1 before the zeros.
            w = zeroBytesBefore(w) | std::uint64_t{'1'} << shiftOf(0);
            ++size_;
        }
        words_[0] = w;
    }

  private:
    static constexpr std::int32_t kEightDigits = 99'999'999;  // the last worked out in a word
    static constexpr unsigned shiftOf(std::size_t i) {
        return std::endian::native == std::endian::little ? static_cast<unsigned>(8 * i)
                                                          : static_cast<unsigned>(56 - 8 * i);
    }
    static constexpr char byteAt(std::uint64_t w, std::size_t i) {
        return static_cast<char>(w >> shiftOf(i) & 0xFF);
    }
    // The bytes of w one place later, the first zero.
    static constexpr std::uint64_t zeroBytesBefore(std::uint64_t w) {
        return std::endian::native == std::endian::little ? w << 8 : w >> 8;
    }
    void set(std::int32_t value) {
        value_ = value;
        char text[sizeof words_] = {};
        size_ = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
        std::memcpy(words_, text, sizeof words_);
    }
    std::uint64_t words_[2] = {};
    std::size_t size_ = 0;
    std::int32_t value_ = 0;
};

// The line of a job's entry from the job's two fields (courier: kCourierWidth bytes, charge:
// kCourierChargeWidth bytes), in two parts: its start, the two quoted texts with their commas
// (kCourierEntryStart bytes, the same for every job of the same two fields), then the job
// number and CR LF. The same bytes as writeCourierEntry of the two texts, with fixed-size
// copies: the courier report writes one per job of a day.
inline constexpr std::size_t kCourierEntryStart = kCourierWidth + kCourierChargeWidth + 6;

// The start at to (room for kCourierEntryStart bytes).
inline void writeCourierEntryStart(char* to, const char* courier, const char* charge) {
    static_assert(kCourierWidth == 15 && kCourierChargeWidth == 8);
    constexpr std::size_t kCourierAt = 1, kChargeAt = kCourierAt + kCourierWidth + 3;
    static_assert(kChargeAt + kCourierChargeWidth + 2 == kCourierEntryStart);
    to[0] = '"';
    std::memcpy(to + kCourierAt, courier, 8);  // two copies of eight that overlap by one
    std::memcpy(to + kCourierAt + 7, courier + 7, 8);
    std::memcpy(to + kCourierAt + kCourierWidth, "\",\"", 3);
    std::memcpy(to + kChargeAt, charge, kCourierChargeWidth);
    std::memcpy(to + kChargeAt + kCourierChargeWidth, "\",", 2);
    if (holdsControlBytes(courier, kCourierWidth) ||
        holdsControlBytes(charge, kCourierChargeWidth)) {
        blankLineEnds(to + kCourierAt, kCourierWidth);
        blankLineEnds(to + kChargeAt, kCourierChargeWidth);
    }
}

// The end at to (room for 16 bytes: a line's room holds them after its start); returns its
// length.
static_assert(kCourierEntryStart + 16 <= kCourierEntryLongest);
inline std::size_t writeCourierEntryEnd(char* to, const CountingNumber& job) {
    job.copyTo(to);
    to[job.size()] = '\r';
    to[job.size() + 1] = '\n';
    return job.size() + 2;
}

// The line of an entry of any two texts, CR LF included, appended to out.
void writeCourierEntry(std::string& out, std::string_view courier, std::string_view charge,
                       int jobNumber);

// The entry of one line (without its line end); fewer than three items throw CutEntry.
CourierEntry readCourierEntry(std::string_view line);

}  // namespace ledger
