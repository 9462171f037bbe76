// The scans' word-at-a-time text work against the plain rules: upper-casing as UCASE$ does
// (every byte value, at every place of a word, every length around word sizes), finding a
// text as std::string_view::find does, and finding an upper-cased text in a text as its
// upper-cased copy holds it.
#include <gtest/gtest.h>

#include <memory>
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

// The rule of UpperNeedle: the text upper-cased holds the needle.
bool upperHolds(std::string_view text, std::string_view needle) {
    std::string upper(text);
    dos::scan::upperInto(upper, upper.data());
    return upper.find(needle) != std::string::npos;
}

// The text in memory of exactly its size, so that a read past its end is caught (ASan).
bool inExactly(const dos::scan::UpperNeedle& needle, std::string_view text) {
    const std::unique_ptr<char[]> bytes(new char[text.size()]);
    std::memcpy(bytes.get(), text.data(), text.size());
    return needle.in(std::string_view(bytes.get(), text.size()));
}

TEST(ScanText, FindsAnUpperCasedTextAsTheUpperCasedCopyHoldsIt) {
    const FindCase cases[] = {
        {"quixote", "QUIXOTE"},
        {"North Trading", "TH TR"},
        {"`@[{", "`@[{"},  // the bytes beside the letters are not letters
        {"`@[{", "@"},
        {"@[", "`{"},
        {"\x80\xe1quix", "\x80\xe1QUIX"sv},  // bytes above 127 as they stand
        {"\xc1", "\xe1"},
        {"harbour", "harbour"},  // a lower-case needle is never found
        {"harbour", "HARBOUR"},
        {"abcdefgh", "GH"},                      // at the end of an eight-byte text
        {"abcdefghijklmno", "ABCDEFGHIJKLMNO"},  // a whole fifteen-byte text
        {"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789", "89AB"},
        {"", ""},
        {"abc", ""},
    };
    for (const FindCase& c : cases) {
        const dos::scan::UpperNeedle needle(c.needle);
        EXPECT_EQ(inExactly(needle, c.text), upperHolds(c.text, c.needle))
            << '"' << c.text << "\" / \"" << c.needle << '"';
    }
    // Texts of every length to past two windows over a few letters in both cases, blanks and
    // their neighbours, needles to past a window: hits, near hits and needles that begin or
    // end at every place of a load.
    std::mt19937 random(25);
    const char alphabet[] = "aAbB `@{";
    for (int round = 0; round < 40000; ++round) {
        std::string text(random() % 140, ' ');
        for (char& ch : text) {
            ch = alphabet[random() % 8];
        }
        std::string needle;
        if (!text.empty() && round % 2 == 0) {
            // A piece of the text, upper-cased, perhaps with its last byte changed.
            const std::size_t from = random() % text.size();
            needle =
                text.substr(from, 1 + random() % std::min<std::size_t>(70, text.size() - from));
            dos::scan::upperInto(needle, needle.data());
            if (round % 4 == 0) {
                needle.back() = alphabet[random() % 8];
            }
        } else {
            needle.resize(1 + random() % 4);
            for (char& ch : needle) {
                ch = "AB @{"[random() % 5];
            }
        }
        const dos::scan::UpperNeedle upper(needle);
        ASSERT_EQ(inExactly(upper, text), upperHolds(text, needle))
            << '"' << text << "\" / \"" << needle << '"';
    }
}

}  // namespace
