// Our CP437 glyph table against the system's converter, and the PC glyphs the converter
// does not give (0-31 and 127).
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

#include "dos/console.h"

namespace dos {
namespace {

// The system's CP437 -> UTF-32 conversion of one byte, 0 when it has none.
char32_t systemGlyph(std::uint8_t b) {
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return 0;
    }
    char in[1] = {static_cast<char>(b)};
    unsigned char out[8] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || outLeft != 4) {
        return 0;
    }
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp437, BytesFrom32To255AgreeWithTheSystemConverter) {
    if (systemGlyph('A') != U'A') {
        GTEST_SKIP() << "the C library has no CP437 converter";
    }
    for (int b = 32; b < 256; ++b) {
        if (b == 127) {
            continue;  // the converter gives the DEL control; the screen shows a house
        }
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(b)),
                  systemGlyph(static_cast<std::uint8_t>(b)))
            << "byte " << b;
    }
}

TEST(Cp437, ControlBytesAreThePcGlyphs) {
    struct Case {
        int byte;
        char32_t glyph;
    };
    const Case cases[] = {{0, U' '},        {1, U'\u263A'},   {3, U'\u2665'},   {7, U'\u2022'},
                          {8, U'\u25D8'},   {10, U'\u25D9'},  {13, U'\u266A'},  {16, U'\u25BA'},
                          {17, U'\u25C4'},  {27, U'\u2190'},  {31, U'\u25BC'},  {127, U'\u2302'},
                          {176, U'\u2591'}, {177, U'\u2592'}, {178, U'\u2593'}, {219, U'\u2588'},
                          {222, U'\u2590'}, {254, U'\u25A0'}, {255, U'\u00A0'}};
    for (const Case& c : cases) {
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.glyph) << c.byte;
    }
}

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
    for (int b = 1; b < 256; ++b) {
        char32_t u = cp437ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_EQ(unicodeToCp437(u), b) << "byte " << b;
    }
    EXPECT_EQ(unicodeToCp437(U' '), 32);
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), '?');  // the euro sign is not in the code page
    EXPECT_EQ(unicodeToCp437(U'\u4E00'), '?');
}

}  // namespace
}  // namespace dos
