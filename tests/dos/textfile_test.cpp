// Text files: lines with any line end, and the comma-separated item format written and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/faults.h"
#include "dos/textfile.h"
#include "tests/support/temp_dir.h"

namespace {

using dos::ErrorKind;
using dos::TextReader;
using dos::TextWriter;
using korvtest::errorOf;
using korvtest::readHost;
using korvtest::TempDir;

// Checks how text is split into lines, items and numbers, and that what a TextWriter builds comes
// back unchanged. The reading tests feed a TextReader from a byte string or from a callback that
// hands out blocks, read until eof() and compare the results. The writing tests chain items into
// one buffer, look at its bytes, then send it through a FileSystem in a temporary directory and
// read it again. Expected failures are compared as the ErrorKind that errorOf gives for a lambda.
std::vector<std::string> allItems(TextReader r) {
    std::vector<std::string> out;
    while (!r.eof()) {
        out.push_back(r.readItem());
    }
    return out;
}

// A source that gives the text one byte per read, so that every line end, quote and comma
// falls on the edge of a block.
TextReader::Source byteAtATime(std::string text) {
    // The text and the position are the lambda's own state, so the source does not depend on the
    // caller's string; mutable lets the position advance between calls.
    return [text = std::move(text), pos = std::size_t{0}](char* buf, std::size_t size) mutable {
        if (pos >= text.size() || size == 0) {
            return std::size_t{0};
        }
        buf[0] = text[pos++];
        return std::size_t{1};
    };
}

TEST(TextLines, EndInCrLfLfOrCr) {
    // CR LF counts as one line end, so the two pairs after "four" give a single empty line, and
    // "last" is a line although nothing ends it.
    TextReader r = TextReader::fromBytes("one\r\ntwo\nthree\rfour\r\n\r\nlast");
    std::vector<std::string> lines;
    while (!r.eof()) {
        lines.push_back(r.readLine());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
    EXPECT_EQ(errorOf([&] { r.readLine(); }), ErrorKind::InputPastEnd);
}

TEST(TextLines, CtrlZEndsTheText) {
    TextReader r = TextReader::fromBytes("PATH C:\\DOS\r\n\x1A garbage");
    EXPECT_EQ(r.readLine(), "PATH C:\\DOS");
    EXPECT_TRUE(r.eof());
}

TEST(TextItems, AreReadAsTheFreeFormatReadSeesThem) {
    struct Case {
        const char* what;
        const char* bytes;
        std::vector<std::string> items;
    };
    // A line end separates items as a comma does, but directly after a comma it adds no empty
    // item: 1,2, CR LF 3 gives three items, while a,,b has an empty one in the middle.
    const std::vector<Case> cases = {
        {"two quoted", "\"Acme\",\"LPT2\"\r\n", {"Acme", "LPT2"}},
        {"commas inside quotes",
         "\"Smith, Jones and Co\",\"LPT1\"\r\n",
         {"Smith, Jones and Co", "LPT1"}},
        {"empty quotes", "\"\",\"LPT3\"\r\n", {"", "LPT3"}},
        {"padding kept inside quotes", "\"  ab  \",1\r\n", {"  ab  ", "1"}},
        {"unquoted blanks trimmed", "   12.5   ,  abc def  \r\n", {"12.5", "abc def"}},
        {"empty between commas", "a,,b\r\n", {"a", "", "b"}},
        {"continued on the next line", "\"Acme\"\r\n\"LPT2\"\r\n", {"Acme", "LPT2"}},
        {"after a trailing comma", "1,2,\r\n3\r\n", {"1", "2", "3"}},
        {"lines of items", "\"a\",1\r\n\"b\",2\r\n", {"a", "1", "b", "2"}},
        {"LF only and no final line end", "x,y\nz", {"x", "y", "z"}},
        {"text after a closing quote dropped", "\"ab\"cd,e\r\n", {"ab", "e"}},
        {"an unterminated quote runs to the end", "\"open, text", {"open, text"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allItems(TextReader::fromBytes(c.bytes)), c.items) << c.what;
        // The second pass must give the same items, so nothing may depend on where a block ends.
        EXPECT_EQ(allItems(TextReader::fromSource(byteAtATime(c.bytes))), c.items)
            << c.what << ", streamed";
    }
}

TEST(StreamedText, EndsAtCtrlZAndKeepsOnlyTheFirstBytesOfAnEndlessItem) {
    TextReader r = TextReader::fromSource(byteAtATime("one\r\ntwo\x1A\r\nthree\r\n"));
    EXPECT_EQ(r.readLine(), "one");
    EXPECT_EQ(r.readLine(), "two");
    EXPECT_TRUE(r.eof());
    // Megabytes without a delimiter: an item of the longest text, then the next item.
    const std::size_t longest = TextReader::kLongestStreamedText;
    // The runs of 3 MiB and 2 MiB must both be at least kLongestStreamedText long, or the
    // comparisons below could not hold.
    std::string huge =
        "\"" + std::string(3 << 20, 'x') + "\",\"next\"\r\n" + std::string(2 << 20, 'y') + "\r\n";
    std::size_t pos = 0;
    // huge and pos are captured by reference and have to outlive big. Once pos reaches
    // huge.size(), n is 0 and the text ends.
    TextReader big = TextReader::fromSource([&](char* buf, std::size_t size) {
        const std::size_t n = std::min(size, huge.size() - pos);
        huge.copy(buf, n, pos);
        pos += n;
        return n;
    });
    EXPECT_EQ(big.readItem(), std::string(longest, 'x'));
    EXPECT_EQ(big.readItem(), "next");
    EXPECT_EQ(big.readLine(), std::string(longest, 'y'));
    EXPECT_TRUE(big.eof());
}

TEST(TextItems, ReadingPastTheLastItemIsInputPastEnd) {
    // A settings line holding only the company name has no second value.
    TextReader r = TextReader::fromBytes("\"Acme\"\r\n");
    EXPECT_EQ(r.readItem(), "Acme");
    // The line end goes with the item before it, so eof() is true without another read.
    EXPECT_TRUE(r.eof());
    EXPECT_EQ(errorOf([&] { r.readItem(); }), ErrorKind::InputPastEnd);
    EXPECT_EQ(errorOf([&] { TextReader::fromBytes("  \r\n\r\n").readItem(); }),
              ErrorKind::InputPastEnd);
}

TEST(TextItems, NumbersAreReadAsNumbers) {
    // Blanks around 12.50 do not matter, and an item without a number, abc, reads as 0 instead of
    // failing.
    TextReader r = TextReader::fromBytes("1042, 12.50 ,-3,abc\r\n");
    EXPECT_EQ(r.readNumber(), 1042);
    EXPECT_EQ(r.readNumber(), 12.5);
    EXPECT_EQ(r.readNumber(), -3);
    EXPECT_EQ(r.readNumber(), 0);
}

TEST(TextWriterItems, WriteTheSettingsLineByteForByte) {
    TextWriter w;
    w.textItem("Acme").textItem("LPT2").endItems();
    EXPECT_EQ(w.bytes(), "\"Acme\",\"LPT2\"\r\n");
    // Two quoted items of 6 bytes, one comma and CR LF: 6 + 1 + 6 + 2 = 15.
    EXPECT_EQ(w.bytes().size(), 15U);
}

TEST(TextWriterItems, NumbersAreWrittenWithoutTheLeadingBlank) {
    TextWriter w;
    w.integerItem(1042).integerItem(-3).endItems();
    // As a double, 45.1f is about 45.0999985; singleItem still writes 45.1. A fraction below one
    // loses its zero, so 0.5 becomes .5.
    w.numberItem(12.5).numberItem(0.5).singleItem(45.1f).numberItem(-2).endItems();
    w.line("plain").text("no end");
    EXPECT_EQ(w.bytes(), "1042,-3\r\n12.5,.5,45.1,-2\r\nplain\r\nno end");
}

TEST(TextWriterItems, RoundTripThroughAFile) {
    TempDir tmp;
    dos::DeviceConfig config = dos::DeviceConfig::defaults("");
    config.drives['C'] = tmp.path();
    dos::FileSystem fs(config, tmp.path());

    TextWriter w;
    w.textItem("Smith, Jones and Co   ").textItem("").integerItem(7).endItems();
    w.textItem("second line").numberItem(99.95).endItems();
    w.replace(fs, "BILLING.TMP");
    const std::string written = "\"Smith, Jones and Co   \",\"\",7\r\n\"second line\",99.95\r\n";
    EXPECT_EQ(readHost(tmp / "BILLING.TMP"), written);

    // The file was written as BILLING.TMP; opening it in lower case shows that the lookup ignores
    // case.
    TextReader r(fs, "billing.tmp");
    EXPECT_EQ(r.readItem(), "Smith, Jones and Co   ");
    EXPECT_EQ(r.readItem(), "");
    EXPECT_EQ(r.readNumber(), 7);
    EXPECT_EQ(r.readItem(), "second line");
    EXPECT_DOUBLE_EQ(r.readNumber(), 99.95);
    EXPECT_TRUE(r.eof());

    TextWriter more;
    more.line("appended");
    more.append(fs, "BILLING.TMP");
    EXPECT_EQ(readHost(tmp / "BILLING.TMP"), written + "appended\r\n");

    EXPECT_EQ(errorOf([&] { TextReader missing(fs, "KORV.CFG"); }), ErrorKind::FileNotFound);
    dos::failNext(dos::FileOp::Read, ErrorKind::DeviceIO);
    // The armed read fault comes out of the constructor, before any item is asked for.
    EXPECT_EQ(errorOf([&] { TextReader failing(fs, "BILLING.TMP"); }), ErrorKind::DeviceIO);
}

}  // namespace
