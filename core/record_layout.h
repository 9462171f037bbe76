// Byte layout of the fixed-length records: the fields of a record, visited in file order by
// the record type's visitFields, are laid end to end with no padding. Text fields are their N
// bytes; 16-bit integers are two bytes, least significant first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "core/fixed_text.h"

namespace core::layout {

template <std::size_t N>
constexpr std::size_t widthOf(const FixedText<N>&) {
    return N;
}
constexpr std::size_t widthOf(const std::int16_t&) {
    return 2;
}

// Total width of a record type's fields.
template <class Rec>
constexpr std::size_t recordWidth() {
    Rec r{};
    std::size_t total = 0;
    visitFields(r, [&](auto& field) { total += widthOf(field); });
    return total;
}

// Offset of the field that visitFields reaches as number index (from 0).
template <class Rec>
constexpr std::size_t fieldOffset(std::size_t index) {
    Rec r{};
    std::size_t offset = 0, i = 0, found = 0;
    visitFields(r, [&](auto& field) {
        if (i == index) {
            found = offset;
        }
        offset += widthOf(field);
        ++i;
    });
    return found;
}

// Where a field stands in the record's bytes.
struct FieldSpan {
    std::size_t offset;
    std::size_t width;
};

// The span of the field that member names: fieldOf(&JobRecord::Memo) is {288, 40}.
template <class Rec, class T>
constexpr FieldSpan fieldOf(T Rec::*member) {
    Rec r{};
    std::size_t offset = 0;
    FieldSpan found{0, 0};
    visitFields(r, [&](auto& field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, T>) {
            if (&field == &(r.*member)) {
                found = {offset, widthOf(field)};
            }
        }
        offset += widthOf(field);
    });
    return found;
}

// Of a record whose bytes end at `have` (a partial last record, or 0 past the end of the
// file), the missing text reads as blanks and the missing numbers as zero.
template <class Rec>
void blankFrom(std::span<std::uint8_t, recordWidth<Rec>()> bytes, std::size_t have) {
    Rec r{};
    std::size_t offset = 0;
    visitFields(r, [&](auto& field) {
        constexpr bool text = !std::is_same_v<std::remove_cvref_t<decltype(field)>, std::int16_t>;
        const std::size_t end = offset + widthOf(field);
        for (std::size_t i = offset > have ? offset : have; i < end; ++i) {
            bytes[i] = text ? ' ' : 0;
        }
        offset = end;
    });
}

template <std::size_t N>
void put(const FixedText<N>& field, std::uint8_t* at) {
    std::memcpy(at, field.data(), N);
}
inline void put(const std::int16_t& field, std::uint8_t* at) {
    const auto u = static_cast<std::uint16_t>(field);
    at[0] = static_cast<std::uint8_t>(u & 0xFF);
    at[1] = static_cast<std::uint8_t>(u >> 8);
}

template <std::size_t N>
void get(FixedText<N>& field, const std::uint8_t* at) {
    std::memcpy(field.data(), at, N);
}
inline void get(std::int16_t& field, const std::uint8_t* at) {
    field = static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

template <class Rec>
std::array<std::uint8_t, recordWidth<Rec>()> encode(const Rec& rec) {
    std::array<std::uint8_t, recordWidth<Rec>()> out{};
    std::size_t offset = 0;
    visitFields(rec, [&](const auto& field) {
        put(field, out.data() + offset);
        offset += widthOf(field);
    });
    return out;
}

template <class Rec>
Rec decode(std::span<const std::uint8_t, recordWidth<Rec>()> bytes) {
    Rec rec{};
    std::size_t offset = 0;
    visitFields(rec, [&](auto& field) {
        get(field, bytes.data() + offset);
        offset += widthOf(field);
    });
    return rec;
}

// A record of which only the first have.size() bytes exist (a partial last record of a file,
// or a short one), decoded as the record files read it (blankFrom). Bytes past the record's
// width are ignored.
template <class Rec>
Rec decodePartial(std::span<const std::uint8_t> have) {
    std::array<std::uint8_t, recordWidth<Rec>()> bytes{};
    const std::size_t n = have.size() < bytes.size() ? have.size() : bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = have[i];
    }
    blankFrom<Rec>(bytes, n);
    return decode<Rec>(bytes);
}

}  // namespace core::layout
