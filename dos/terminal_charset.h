// The character set the terminal speaks, as the locale names it (the codeset of LC_CTYPE):
// UTF-8, or a set of one byte per character (ISO-8859-1, ISO-8859-15, KOI8-R, CP437 itself,
// plain ASCII...). It decides which bytes the terminal console may send for a CP437 glyph and
// what a received byte of 128 or more is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos::terminal {

struct Charset {
    // A received byte with no printable character in the set (where an 8-bit terminal's meta
    // bit may stand), and one whose character has no CP437 glyph.
    static constexpr std::int16_t kNoCharacter = -1;
    static constexpr std::int16_t kNoGlyph = -2;

    std::string name;   // the codeset's name
    bool utf8 = false;  // the tables below are for the one-byte sets only
    // For each byte of the set, the CP437 byte of its character, or kNoCharacter / kNoGlyph.
    std::array<std::int16_t, 256> toCp437{};
    // For each CP437 byte, the byte of the set that shows the same character, or -1.
    std::array<std::int16_t, 256> fromCp437{};
};

// Whether a codeset name is UTF-8.
bool isUtf8Codeset(std::string_view codeset);

// The set a codeset names (as nl_langinfo(CODESET) gives it). A one-byte set that this
// machine cannot convert, or a set of several bytes per character other than UTF-8, is
// taken as plain ASCII: the console then never sends a byte the terminal might not show.
Charset charsetOf(std::string_view codeset);

// Plain ASCII: printable characters 32 to 126 only.
Charset asciiCharset();

}  // namespace dos::terminal
