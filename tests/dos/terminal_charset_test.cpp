// The terminal's character sets: which byte shows a CP437 glyph in each, what a received byte
// is, and the glyph table of a one-byte set with and without the terminal's line drawing.
#include <gtest/gtest.h>

#include <string>

#include "dos/terminal_charset.h"
#include "dos/terminal_glyphs.h"

namespace dos::terminal {
namespace {

constexpr const char* kAscii = "ANSI_X3.4-1968";

TEST(TerminalCharset, TheByteOfEachGlyphInEachSet) {
    struct Case {
        const char* codeset;
        int cp437;
        int want;  // the set's byte, -1 none
    };
    const Case cases[] = {
        {"ISO-8859-1", 'A', 'A'},   {"ISO-8859-1", 130, 0xE9},  // e acute
        {"ISO-8859-1", 156, 0xA3},  {"ISO-8859-1", 248, 0xB0},  // pound, degree
        {"ISO-8859-1", 255, 0xA0},  {"ISO-8859-1", 225, 0xDF},  // no-break space, sharp s
        {"ISO-8859-1", 196, -1},    {"ISO-8859-1", 254, -1},    // a line, the small square
        {"ISO-8859-1", 1, -1},      {"ISO-8859-1", 0, -1},      // the smiley, the blank
        {"ISO-8859-15", 130, 0xE9}, {"ISO-8859-15", 172, -1},   // Latin-9 has no quarter
        {"KOI8-R", 196, 0x80},      {"KOI8-R", 179, 0x81},      // lines
        {"KOI8-R", 219, 0x8D},      {"KOI8-R", 130, -1},        // the block; no e acute
        {"IBM437", 130, 130},       {"IBM437", 201, 201},       // CP437 itself
        {kAscii, 'z', 'z'},         {kAscii, 130, -1},          // ASCII
        {kAscii, 127, -1},          {"no such set", 130, -1},   // unknown: ASCII
        {"EUC-JP", 130, -1},        {"EUC-JP", 'A', 'A'},       // several bytes: ASCII
    };
    for (const Case& c : cases) {
        const Charset set = charsetOf(c.codeset);
        EXPECT_FALSE(set.utf8) << c.codeset;
        EXPECT_EQ(set.fromCp437[static_cast<std::size_t>(c.cp437)], c.want)
            << c.codeset << ", CP437 byte " << c.cp437;
    }
    EXPECT_TRUE(charsetOf("UTF-8").utf8);
    EXPECT_TRUE(charsetOf("utf8").utf8);
}

TEST(TerminalCharset, EveryByteSentReadsBackAsItsGlyph) {
    for (const char* codeset : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "IBM437", kAscii}) {
        const Charset set = charsetOf(codeset);
        int shown = 0;
        for (int cp = 0; cp < 256; ++cp) {
            const int b = set.fromCp437[static_cast<std::size_t>(cp)];
            if (b < 0) {
                continue;
            }
            ++shown;
            EXPECT_EQ(set.toCp437[static_cast<std::size_t>(b)], cp) << codeset << " byte " << b;
            // Never a control byte: 0-31, DEL, and the C1 controls of the ISO sets.
            EXPECT_TRUE(b >= 32 && b != 127) << codeset << " byte " << b;
        }
        EXPECT_GE(shown, 95) << codeset << ": at least ASCII";
    }
    const Charset latin1 = charsetOf("ISO-8859-1");
    for (int b = 0x80; b < 0xA0; ++b) {
        EXPECT_EQ(latin1.toCp437[static_cast<std::size_t>(b)], Charset::kNoCharacter) << b;
    }
    EXPECT_EQ(charsetOf("IBM437").fromCp437.size(), 256U);
    for (int cp = 128; cp < 256; ++cp) {
        EXPECT_EQ(charsetOf("IBM437").fromCp437[static_cast<std::size_t>(cp)], cp) << cp;
    }
}

// The line drawing of xterm and the vt100 (terminfo acsc): each key shown as itself.
std::optional<char> vt100(char key) {
    static const std::string keys = "`afgijklmnopqrstuvwxyz{|}~";
    return keys.find(key) != std::string::npos ? std::optional(key) : std::nullopt;
}
std::optional<char> noLineDrawing(char) {
    return std::nullopt;
}

TEST(TerminalGlyphs, TheSetFirstThenLineDrawingThenAStandIn) {
    struct Case {
        const char* codeset;
        bool lineDrawing;
        int cp437;
        const char* text;
        bool acs;
    };
    const Case cases[] = {
        {"ISO-8859-1", true, 130, "\xE9", false},  // e acute as itself
        {"ISO-8859-1", true, 196, "q", true},      // a line drawn by the terminal
        {"ISO-8859-1", true, 201, "l", true},      // a double corner as a corner
        {"ISO-8859-1", true, 176, "a", true},      // a shade
        {"ISO-8859-1", true, 248, "\xB0", false},  // the degree sign is Latin-1's
        {"ISO-8859-1", true, 254, "~", true},      // the small square as the bullet
        {"ISO-8859-1", false, 254, "#", false},    //   or a stand-in
        {"KOI8-R", true, 196, "\x80", false},      // KOI8-R has its own lines
        {"KOI8-R", true, 130, "e", false},         //   but no e acute
        {kAscii, true, 130, "e", false},           // ASCII
        {kAscii, true, 186, "x", true},
        {kAscii, false, 186, "|", false},
        {kAscii, false, 205, "=", false},
        {kAscii, false, 197, "+", false},
        {kAscii, false, 177, "#", false},
        {kAscii, false, 165, "N", false},
        {kAscii, true, 0, " ", false},
        {kAscii, true, 255, " ", false},
    };
    for (const Case& c : cases) {
        const GlyphTable g =
            byteGlyphs(charsetOf(c.codeset), c.lineDrawing ? vt100 : noLineDrawing);
        const Glyph& glyph = g[static_cast<std::size_t>(c.cp437)];
        EXPECT_EQ(glyph.text, c.text) << c.codeset << ", CP437 byte " << c.cp437;
        EXPECT_EQ(glyph.acs, c.acs) << c.codeset << ", CP437 byte " << c.cp437;
    }
}

TEST(TerminalGlyphs, AFullBlockWithoutALineDrawingOneIsSolid) {
    const GlyphTable g = byteGlyphs(charsetOf(kAscii), vt100);  // xterm has no block
    EXPECT_TRUE(g[219].solid);
    EXPECT_EQ(g[219].text, " ");
    auto withBlock = [](char key) { return key == '0' ? std::optional('0') : std::nullopt; };
    EXPECT_FALSE(byteGlyphs(charsetOf(kAscii), withBlock)[219].solid);  // the linux console's
    EXPECT_FALSE(byteGlyphs(charsetOf("IBM437"), vt100)[219].solid);
}

TEST(TerminalGlyphs, EveryGlyphIsOneByteTheTerminalShows) {
    for (const char* codeset : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "IBM437", kAscii}) {
        const Charset set = charsetOf(codeset);
        for (const bool lines : {true, false}) {
            const GlyphTable table = byteGlyphs(set, lines ? vt100 : noLineDrawing);
            for (int cp = 0; cp < 256; ++cp) {
                const Glyph& g = table[static_cast<std::size_t>(cp)];
                ASSERT_EQ(g.text.size(), 1U) << codeset << " " << cp;
                const auto b = static_cast<unsigned char>(g.text[0]);
                if (g.acs) {
                    EXPECT_TRUE(lines && vt100(static_cast<char>(b))) << codeset << " " << cp;
                } else {
                    EXPECT_TRUE(b >= 32 && b != 127 && set.toCp437[b] >= 0)
                        << codeset << ", CP437 " << cp << " as " << +b;
                }
                // A question mark only for the question marks themselves.
                if (b == '?') {
                    EXPECT_TRUE(cp == '?' || cp == 168) << codeset << " " << cp;
                }
            }
        }
    }
}

TEST(TerminalGlyphs, StandInsAreAscii) {
    for (int cp = 0; cp < 256; ++cp) {
        const char c = plainGlyph(static_cast<std::uint8_t>(cp));
        EXPECT_TRUE(c >= 32 && c < 127) << cp;
    }
    EXPECT_EQ(plainGlyph('A'), 'A');
    EXPECT_EQ(plainGlyph(154), 'U');  // U diaeresis
    EXPECT_EQ(plainGlyph(224), 'a');  // alpha
}

}  // namespace
}  // namespace dos::terminal
