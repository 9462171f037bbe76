// Breaking text into screen lines: where a line breaks for its room (the last blank that
// fits, or hard at the width), line ends of every kind, and long lines without blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/textwrap.h"

namespace {

using Lines = std::vector<std::string>;

TEST(WrapText, BreaksAtTheLastBlankThatFitsOrHardAtTheWidth) {
    struct Case {
        std::string text;
        int width;
        Lines lines;
    };
    const Case cases[] = {
        {"", 5, {""}},
        {"abcde", 5, {"abcde"}},
        {"abcde fgh", 5, {"abcde", "fgh"}},  // the blank just past the room
        {"abc defgh", 5, {"abc", "defgh"}},  // the last blank in the room
        {"ab cd ef gh", 5, {"ab cd", "ef gh"}},
        {"a bcdefghij", 5, {"a", "bcdef", "ghij"}},     // then a word longer than the room
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},  // no blank at all
        {"x abcdefghijklmnop", 5, {"x", "abcde", "fghij", "klmno", "p"}},  // a blank far back
        {" abcdefg", 5, {" abcd", "efg"}},  // a blank at the line's start only
        {"one\r\ntwo\rthree\nfour", 10, {"one", "two", "three", "four"}},
        {"ab\r\n", 5, {"ab", ""}},
        {"abcdefg hi", 1, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tk::wrapLines(c.text, c.width), c.lines) << '"' << c.text << "\" " << c.width;
    }
}

TEST(WrapText, ALongLineWithoutBlanksAfterAWordBreaksHardAtEveryWidth) {
    const std::string text = "word " + std::string(10000, 'x');
    const Lines lines = tk::wrapLines(text, 67);
    ASSERT_EQ(lines.size(), 1 + (10000 + 66) / 67);
    EXPECT_EQ(lines.front(), "word");
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        ASSERT_EQ(lines[i], std::string(67, 'x')) << i;
    }
    EXPECT_EQ(lines.back(), std::string(10000 % 67, 'x'));
}

}  // namespace
