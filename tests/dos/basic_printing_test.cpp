// Numeric masks and the layout of printed lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "dos/basic.h"

using namespace dos::basic;

// Checks how numbers become text: through masks with formatUsing and formatUsingSingle, through
// printNumber, and on a line built up with PrintLine. The mask tests walk tables of mask, value
// and exact expected text, so a single missing blank fails a row. The PrintLine tests chain calls
// that append text and move the column, then read back column() or str(). Columns count from 1
// while string positions count from 0, so text starting in column 43 is found at 42.
TEST(BasicUsing, PrintMasks) {
    const struct {
        const char* mask;
        double value;
        const char* text;
    } cases[] = {
        {"$$#####.##", 1234.5, "  $1234.50"},
        {"$$#####.##", 0, "     $0.00"},
        {"$$#####.##", 0.5, "     $0.50"},
        {"$$#####.##", 123456.78, "$123456.78"},
        {"$$#####.##", 1234567, "%$1234567.00"},
        {"$$#####.##", 999999.995, "%$1000000.00"},  // rounding makes it too wide
        {"$$#####.##", -12.34, "   -$12.34"},
        {"$$#####.##", -12345.67, "-$12345.67"},
        {"$$#####.##", -123456.78, "%-$123456.78"},
        {"$$#####.##", 12.345, "    $12.35"},  // the decimal digits are rounded, half away
        {"$$#####.##", 0.005, "     $0.01"},
        {"$$#####.##", -0.004, "     $0.00"},
        {"$$#####.##", val("19.995"), "    $20.00"},
        {"$$#######.##", 1234.5, "    $1234.50"},
        {"$$#######.##", 12345678.9, "$12345678.90"},
        {"$$#######.##", 123456789, "%$123456789.00"},
        {"##", 5, " 5"},
        {"##", 2.5, " 3"},
        {"##", -2.5, "-3"},
        {"##", 99.5, "%100"},
        {"##", -10, "%-10"},
        {"##", 0, " 0"},
        {"###.##", 0.5, "  0.50"},
        {"###.##", -0.5, " -0.50"},
        {"###.##", 12.3, " 12.30"},
        {"###.##", 999.999, "%1000.00"},
        {"###.##", -999.99, "%-999.99"},
        {"#.##", -0.5, "-.50"},  // the zero gives way to the sign
        {".##", 0.5, ".50"},
        {".##", 0.999, "%1.00"},
    };
    // The mask sets a minimum width: "$$#####.##" is ten characters, so 1234.5 becomes "$1234.50"
    // behind two blanks. 123456.78 fills the ten exactly, and 1234567 needs eleven, so it is
    // printed in full behind a percent sign instead of being cut.
    for (const auto& c : cases) {
        EXPECT_EQ(formatUsing(c.mask, c.value), c.text) << c.mask << " " << c.value;
    }
}

// These masks give no padding: a 0 forces a digit and a # without a digit vanishes. So 7 in "000"
// is "007", while 0.5 in "$#.##" is "$.5", without the zero before the point or the one after the
// 5. Values wider than the mask simply grow, with no percent sign.
TEST(BasicUsing, PictureMasks) {
    const struct {
        const char* mask;
        double value;
        const char* text;
    } cases[] = {
        {"$#####0.00", 1234.5, "$1234.50"},
        {"$#####0.00", 0, "$0.00"},
        {"$#####0.00", 0.5, "$0.50"},
        {"$#####0.00", 12345678.9, "$12345678.90"},  // the digits needed, past the mask
        {"$#####0.00", -5, "-$5.00"},
        {"$#####0.00", 2.675, "$2.68"},
        {"$#####0.00", 0.004, "$0.00"},
        {"$#####0.00", -0.004, "$0.00"},
        {"$########0.00", 12345.67, "$12345.67"},
        {"$#########0.00", 0, "$0.00"},
        {"$#.##", 0.5, "$.5"},
        {"000", 7, "007"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatUsing(c.mask, c.value), c.text) << c.mask << " " << c.value;
    }
}

TEST(BasicUsing, CurrencyAndSingleValues) {
    // A Currency unit is a ten-thousandth: 12345 units are 1.2345 and print as 1.23, while 12350
    // units are 1.2350, a half that rounds away from zero to 1.24.
    EXPECT_EQ(formatUsing("$$#####.##", Currency::fromUnits(12345)), "     $1.23");
    EXPECT_EQ(formatUsing("$$#####.##", Currency::fromUnits(12350)), "     $1.24");
    EXPECT_EQ(formatUsing("$$#####.##", Currency::fromUnits(-12350)), "    -$1.24");
    // 99999999.9950 rounds up to 100000000.00, which takes 13 characters with its dollar sign; the
    // mask has 12, so the percent sign appears.
    EXPECT_EQ(formatUsing("$$#######.##", Currency::fromUnits(999999999950)), "%$100000000.00");
    EXPECT_EQ(formatUsing("$#########0.00", Currency()), "$0.00");
    // A single is rounded on its own seven digits: 2.675 stays 2.675, not 2.67499995...
    EXPECT_EQ(formatUsingSingle("$######0.00", 2.675f), "$2.68");
    EXPECT_EQ(formatUsing("$######0.00", static_cast<double>(2.675f)), "$2.67");
    EXPECT_EQ(formatUsingSingle("$######0.00", 0.1f + 0.2f), "$0.30");
}

TEST(BasicUsing, UnsupportedMasksAreRefused) {
    // Refused here are an empty mask, masks with letters, a thousands comma and a second decimal
    // point; each must throw rather than print something close.
    for (const char* mask : {"", "abc", "##x", "$#,##0.00", "#.#.#"}) {
        EXPECT_THROW(formatUsing(mask, 1.0), std::invalid_argument) << '"' << mask << '"';
    }
}

TEST(BasicPrint, NumbersCarryBlanks) {
    // The leading blank stands where a minus sign would go, and the trailing blank separates the
    // number from what follows.
    EXPECT_EQ(printNumber(12LL), " 12 ");
    EXPECT_EQ(printNumber(-3LL), "-3 ");
    EXPECT_EQ(printNumber(0.5f), " .5 ");
    EXPECT_EQ(printNumber(-3.5f), "-3.5 ");
    EXPECT_EQ(PrintLine().number(20).text("%").str(), " 20 %");
    const std::int16_t length = 67;
    EXPECT_EQ(PrintLine().number(length).text("with").str(), " 67 with");
}

TEST(BasicPrint, ZoneSteps) {
    // Zones are 14 columns wide and start at 1, 15, 29 and so on. With 13 characters the next
    // column is 14 and the step leads to 15; with 14 it is already 15, the start of a zone, and
    // the step goes a whole zone on to 29.
    const struct {
        std::size_t before;  // length of the text already on the line
        int column;          // column after one zone step
    } cases[] = {
        {0, 15},  {1, 15},  {13, 15}, {14, 29}, {15, 29}, {27, 29},
        {28, 43}, {41, 43}, {42, 57}, {56, 71}, {70, 85},
    };
    for (const auto& c : cases) {
        PrintLine line;
        line.text(std::string(c.before, 'x')).zone();
        EXPECT_EQ(line.column(), c.column) << c.before;
        EXPECT_EQ(line.str().find_first_not_of('x'), c.before);
        EXPECT_EQ(line.str().substr(c.before).find_first_not_of(' '), std::string::npos);
    }
}

TEST(BasicPrint, ReportLinesKeepTheirColumns) {
    PrintLine title;
    // The heading is 21 characters long, so the two zone steps lead from column 22 to 29 and then
    // to 43.
    title.text("       Billing Report").zone().zone().text("     Date: ").text("05-01-1995");
    EXPECT_EQ(title.str().find("Date:"), 47u);  // "     Date: " starts in column 43
    EXPECT_EQ(title.str().find("05-01-1995"), 53u);

    auto amounts = [](const std::string& total) {
        PrintLine l;
        l.text("").zone().text("     ").text(total).zone().text("   ").text("$12.00");
        return l.str();
    };
    // A total of eight characters ends inside the second zone; one of nine fills it exactly
    // and pushes the next amount a whole zone on.
    EXPECT_EQ(amounts(formatUsing("$########0.00", 1234.5)).find("$12.00"), 31u);
    // Five blanks from column 15 and nine characters of total leave the line at column 29, so the
    // step goes to 43; three more blanks put the amount in column 46, position 45.
    EXPECT_EQ(amounts(formatUsing("$########0.00", 12345.67)).find("$12.00"), 45u);
}

TEST(BasicPrint, TabAndSpaces) {
    EXPECT_EQ(PrintLine().tab(10).column(), 10);
    EXPECT_EQ(PrintLine().text("12345678").tab(5).column(), 9);  // no way back
    // Two characters already leave the line at column 3, so the tab adds no blank.
    EXPECT_EQ(PrintLine().text("ab").tab(3).text("c").str(), "abc");
    EXPECT_EQ(PrintLine().spaces(3).text("x").str(), "   x");
    // A negative count adds nothing, and a tab to 0 likewise leaves the line at column 1.
    EXPECT_EQ(PrintLine().spaces(-2).column(), 1);
    EXPECT_EQ(PrintLine().tab(0).column(), 1);
}
