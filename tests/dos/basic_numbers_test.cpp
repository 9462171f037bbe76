// Number to text, text to number, rounding, text fields and the currency type.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "dos/basic.h"
#include "dos/error.h"

using namespace dos::basic;

namespace {

// Passes only when f throws a DosError of kind Overflow. A normal return or another kind is
// reported under the label what; an exception of another type is not caught here and fails the
// test in GoogleTest.
template <typename F>
void expectOverflow(F&& f, const std::string& what) {
    try {
        f();
        ADD_FAILURE() << what << ": no overflow";
    } catch (const dos::DosError& e) {
        EXPECT_EQ(e.kind(), dos::ErrorKind::Overflow) << what;
    }
}

}  // namespace

// A number that is not negative has a blank where the minus sign would stand. LLONG_MIN is in the
// table because its magnitude does not fit a long long, so negating it first would overflow.
TEST(BasicStr, Integers) {
    const struct {
        long long value;
        const char* text;
    } cases[] = {
        {12, " 12"},
        {-3, "-3"},
        {0, " 0"},
        {32767, " 32767"},
        {-32768, "-32768"},
        {2147483647, " 2147483647"},
        {LLONG_MIN, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(c.value), c.text) << c.value;
    }
}

// Up to seven digits are shown plainly: 1234567 stays as it is, while 12345678 is rounded to
// 1.234568E+07. On the small side .0001 is still plain and 0.00001 becomes 1E-05. There is no zero
// before the point, and negative zero prints as plain zero.
TEST(BasicStr, SinglesShowSevenDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {1e7f, " 1E+07"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {12345678.0f, " 1.234568E+07"},
        {0.00001f, " 1E-05"},
        {0.000015f, " 1.5E-05"},
        {1.0f / 3e7f, " 3.333333E-08"},
        {0.0001f, " .0001"},
        {0.001234567f, " .001234567"},
        {-0.5f, "-.5"},
        {-1.25f, "-1.25"},
        {100.0f, " 100"},
        {123.456f, " 123.456"},
        {0.1f + 0.2f, " .3"},  // binary noise below the seventh digit is not shown
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {-12345678.0f, "-1.234568E+07"},
        {3.4e38f, " 3.4E+38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strSingle(c.value), c.text) << c.value;
    }
}

// The same layout with a limit of 15 digits: 123456789012345 is plain and 1e15 takes an exponent.
// The exponent has at least two digits, as in E-05, and three where it needs them, as in E+100.
TEST(BasicStr, DoublesShowFifteenDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0 / 3.0, " .333333333333333"},
        {2.0 / 3.0, " .666666666666667"},
        {1e15, " 1E+15"},
        {123456789012345.0, " 123456789012345"},
        {999999999999999.9, " 1E+15"},  // rounding to 15 digits carries into the exponent
        {1234567890123456.0, " 1.23456789012346E+15"},
        {0.1 + 0.2, " .3"},
        {0.5, " .5"},
        {-1e-5, "-1E-05"},
        {0.0001, " .0001"},
        {1e100, " 1E+100"},
        {1e-100, " 1E-100"},
        {8.0, " 8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strDouble(c.value), c.text) << c.value;
    }
}

TEST(BasicStr, TrimmedFormsHaveNoLeadingBlank) {
    EXPECT_EQ(trimmedSingle(12.5f), "12.5");
    EXPECT_EQ(trimmedSingle(-3.0f), "-3");
    EXPECT_EQ(trimmedSingle(0.0f), "0");
    EXPECT_EQ(trimmedDouble(0.5), ".5");
    EXPECT_EQ(trimmedDouble(1.0 / 3.0), ".333333333333333");
    EXPECT_EQ(trimmedCurrency(Currency::fromUnits(125000)), "12.5");
    EXPECT_EQ(trimmedCurrency(Currency::fromUnits(-5000)), "-.5");
}

// A unit is a ten-thousandth, so 125000 units are 12.5. No exponent is used, however large the
// amount. The 18 digits of 123456789012345678 are more than a double can hold exactly, so the text
// must not be made by way of one.
TEST(BasicStr, CurrencyShowsAllItsDigits) {
    const struct {
        std::int64_t units;
        const char* text;
    } cases[] = {
        {125000, " 12.5"},
        {1, " .0001"},
        {0, " 0"},
        {-5000, "-.5"},
        {123456789012345678, " 12345678901234.5678"},
        {1000000000000, " 100000000"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strCurrency(Currency::fromUnits(c.units)), c.text) << c.units;
    }
}

TEST(BasicStr, NonFiniteValuesOverflow) {
    expectOverflow([] { strSingle(std::numeric_limits<float>::infinity()); }, "single inf");
    expectOverflow([] { strDouble(std::nan("")); }, "double NaN");
    expectOverflow([] { trimmedDouble(-std::numeric_limits<double>::infinity()); }, "-inf");
}

// Blanks are skipped even inside a number, so "1 2 3" is 123. D serves as an exponent letter like
// E, and an exponent without digits is dropped: "1e+" is 1. Reading stops at the first character
// that does not fit, such as the second point of "1.2.3". Too small a number gives 0, and a zero
// mantissa stays 0 whatever its exponent.
TEST(BasicVal, LongestNumericPrefix) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"3abc", 3},    {"", 0},
        {"abc", 0},     {" -1.5e2x", -150},
        {"1e", 1},      {"1e+", 1},
        {"1E3", 1000},  {"1d2", 100},
        {"2E-2", 0.02}, {"  42", 42},
        {"\t 42", 42},  {"1 2 3", 123},
        {"- 5", -5},    {"1.5 e 2", 150},
        {"+7", 7},      {"-", 0},
        {".", 0},       {"-.", 0},
        {".5", 0.5},    {"5.", 5},
        {"1.2.3", 1.2}, {"--1", 0},
        {"1,000", 1},   {"12.50   ", 12.5},
        {"00012", 12},  {"&H10", 0},
        {"e5", 0},      {"1e-400", 0},
        {"0e999", 0},   {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(val(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(BasicVal, NumbersBeyondADoubleOverflow) {
    expectOverflow([] { val("1e400"); }, "1e400");
    expectOverflow([] { val("-2e308"); }, "-2e308");
}

// The range is checked after rounding: -32768.5 goes to the even -32768 and is accepted.
TEST(BasicRound, CintRoundsHalvesToEven) {
    const struct {
        double value;
        int result;
    } cases[] = {
        {2.5, 2},           {3.5, 4},           {-2.5, -2},       {-3.5, -4},  {0.5, 0},
        {1.5, 2},           {0.51, 1},          {-0.5, 0},        {2.4999, 2}, {32767.4, 32767},
        {-32768.5, -32768}, {-32767.5, -32768}, {32766.5, 32766}, {7.0, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cint(c.value), c.result) << c.value;
    }
}

TEST(BasicRound, CintOverflowsOutsideSixteenBits) {
    // 32767.5 rounds to the even 32768, one above the range. NaN is listed because every ordered
    // comparison with it is false, so a check for too small or too large alone would let it
    // through.
    for (double v : {32767.5, 32768.0, -32768.6, -32769.0, 40000.0, 1e30, std::nan("")}) {
        expectOverflow([v] { cint(v); }, std::to_string(v));
    }
}

TEST(BasicRound, RoundHalfEvenWithoutLimits) {
    EXPECT_EQ(roundHalfEven(40000.5), 40000.0);
    EXPECT_EQ(roundHalfEven(40001.5), 40002.0);
    // Negative zero equals 0.0, so this does not check the sign of the result.
    EXPECT_EQ(roundHalfEven(-0.4), 0.0);
    EXPECT_EQ(roundHalfEven(1e20), 1e20);
    EXPECT_EQ(roundHalfEven(-7.5), -8.0);
}

// The result is exactly as long as asked: short text gets blanks on the right, long text loses its
// end.
TEST(BasicText, FixedFieldsPadOrCut) {
    EXPECT_EQ(fixedField("ACME", 6), "ACME  ");
    EXPECT_EQ(fixedField("ABCDEFG", 3), "ABC");
    EXPECT_EQ(fixedField("", 2), "  ");
    EXPECT_EQ(fixedField("KORV.HLP", 12), "KORV.HLP    ");
    EXPECT_EQ(fixedField("exact", 5), "exact");
}

TEST(BasicText, TrimAndUpperCase) {
    EXPECT_EQ(rtrim("  a b  "), "  a b");
    EXPECT_EQ(ltrim("  a b  "), "a b  ");
    EXPECT_EQ(rtrim("   "), "");
    EXPECT_EQ(ltrim(""), "");
    EXPECT_EQ(rtrim("x\t"), "x\t");  // only blanks are trimmed
    EXPECT_EQ(upper("Smith & co. 12"), "SMITH & CO. 12");
    EXPECT_EQ(upper("caf\x82"), "CAF\x82");  // bytes above 127 stay as they are
}

// The value is scaled by 10000 and then rounded: 0.00025 is 2.5 units and goes to 2, 0.00035 is
// 3.5 units and goes to 4.
TEST(BasicCurrency, RoundsToFourDecimalsHalfToEven) {
    const struct {
        double value;
        std::int64_t units;
    } cases[] = {
        {12.345, 123450}, {0.00025, 2}, {0.00035, 4},   {-0.00025, -2},
        {19.99, 199900},  {0.0, 0},     {-7.5, -75000}, {0.00004, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency::fromDouble(c.value).units(), c.units) << c.value;
    }
    // 1e15 would be 1e19 units, above the 64-bit limit of about 9.22e18.
    expectOverflow([] { Currency::fromDouble(1e15); }, "1e15");
    expectOverflow([] { Currency::fromDouble(std::nan("")); }, "NaN");
}

// Ten times 1000 units is exactly 10000, whereas 0.10 has no exact binary form and its error
// builds up in the double sum.
TEST(BasicCurrency, SumsOfCentsAreExact) {
    Currency sum;
    double real = 0.0;
    for (int i = 0; i < 10; ++i) {
        sum += Currency::fromDouble(val("0.10"));
        real += val("0.10");
    }
    EXPECT_EQ(sum, Currency::fromUnits(10000));
    EXPECT_NE(real, 1.0);  // the reason for the fixed point
    EXPECT_EQ(Currency::fromUnits(30000) - Currency::fromDouble(0.01), Currency::fromUnits(29900));
    // The factor is a plain number, not an amount: 1.0 times 2.5 is 2.5, or 25000 units.
    EXPECT_EQ((Currency::fromUnits(10000) * 2.5).units(), 25000);
    EXPECT_LT(Currency::fromUnits(-1), Currency());
}
