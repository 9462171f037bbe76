// The scans' word-at-a-time text work against the plain rules: upper-casing as UCASE$ does
// (every byte value, at every place of a word, every length around word sizes) and finding a
// text as std::string_view::find does.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dos/scan_text.h"

namespace {

using namespace std::string_view_literals;

char plainUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

TEST(ScanText, UpperCasesEveryByteValueAtEveryPlace) {
    for (std::size_t len : {1U, 5U, 7U, 8U, 9U, 15U, 16U, 30U, 31U}) {
        for (int b = 0; b < 256; ++b) {
            for (std::size_t at = 0; at < len; ++at) {
                std::string text(len, 'q');
                text[at] = static_cast<char>(b);
                std::string out(len, '\0');
                dos::scan::upperInto(text, out.data());
                std::string want(len, 'Q');
                want[at] = plainUpper(static_cast<char>(b));
                ASSERT_EQ(out, want) << "byte " << b << " at " << at << " of " << len;
                dos::scan::upperInto(text, text.data());  // in place
                ASSERT_EQ(text, want) << "in place: byte " << b << " at " << at << " of " << len;
            }
        }
    }
}

struct FindCase {
    std::string_view text;
    std::string_view needle;
};

const FindCase kFinds[] = {
    {"", ""},
    {"", "A"},
    {"A", ""},
    {"A", "A"},
    {"AB", "ABC"},
    {"ABCDEFG", "G"},                  // last byte, text shorter than a word
    {"ABCDEFGH", "H"},                 // last byte of one word
    {"ABCDEFGHI", "I"},                // the byte after a word
    {"ABCDEFGHIJKLMNOP", "HI"},        // across two words
    {"AAAAAAAAAAAAAAAAAB", "AAB"},     // many candidates, the last one holds
    {"AAAAAAAAAAAAAAAAAA", "AAB"},     // none holds
    {"XXXXXXXXXXXXXXXXXXXXXY", "XY"},  // in the overlapping last word
    {"  QUIXOTE NORTH TRADING 7     603", "E N"},
    {"  QUIXOTE NORTH TRADING 7     603", "603 "},           // past the end
    {"\x80\xff\x01\x00\x7f\x80\xff\x01\x00 "sv, "\x00 "sv},  // any byte value
};

TEST(ScanText, FindsAsAPlainSearchDoes) {
    for (const FindCase& c : kFinds) {
        EXPECT_EQ(dos::scan::holds(c.text, c.needle), c.text.find(c.needle) != std::string::npos)
            << '"' << c.text << "\" / \"" << c.needle << '"';
    }
    // Texts of every length to three words over a small alphabet, where hits and near hits
    // are everywhere.
    std::mt19937 random(12);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 26, ' ');
        for (char& ch : text) {
            ch = static_cast<char>('A' + random() % 3);
        }
        std::string needle(1 + random() % 4, ' ');
        for (char& ch : needle) {
            ch = static_cast<char>('A' + random() % 3);
        }
        ASSERT_EQ(dos::scan::holds(text, needle), text.find(needle) != std::string::npos)
            << '"' << text << "\" / \"" << needle << '"';
    }
}

}  // namespace
