// Code page 437 and Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

// Unicode character of a CP437 byte (our own table: 0-31 are the PC glyphs, not controls;
// 0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t ch);
// CP437 byte of a Unicode character, or '?' when it has none.
std::uint8_t unicodeToCp437(char32_t u);
// The UTF-8 bytes of a Unicode character, appended to out.
void appendUtf8(std::string& out, char32_t u);

}  // namespace dos
