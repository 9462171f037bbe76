// The calculator on the screen: opened from the main form, worked by keys and by the mouse,
// with the decimal separator of the operator's locale.
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/utilities/calculator_cases.h"
#include "tests/utilities/utilities_fixture.h"
#include "utilities/calculator.h"

namespace {

using korvtest::CalcCase;

// frmCalc on the screen: title on row 4, the client area from row 5, column 50.
constexpr int kTitleRow = 4;
// Screen rows and columns count from 1, which is why the helpers below take 1 off a column before
// using it as a string index.
constexpr int kClientRow = 5;
constexpr int kClientCol = 50;

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The name is kept as a pointer and used again in the destructor, so it must outlive the
    // object; a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the text getenv points to may change or go once the
            // variable is set anew.
            old_ = old;
        }
        // A null value removes the variable for the life of the object.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist and is removed again. One that was
        // set to an empty text gets that empty text back.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class CalcTest : public korvtest::UtilitiesTest {
  protected:
    // A failed ASSERT leaves this helper only; the test that called it runs on.
    void openCalc() {
        choose('C');
        ASSERT_TRUE(tk::isLoaded<frmCalc>());
        ASSERT_NE(h.row(kTitleRow).find("Vexo-Calc"), std::string::npos) << h.screenText();
    }
    // The readout as the operator reads it (right-aligned in its 26 columns).
    std::string readout() const {
        const std::string cells = h.row(kClientRow).substr(kClientCol - 1, 26);
        const std::size_t first = cells.find_first_not_of(' ');
        return first == std::string::npos ? "" : cells.substr(first);
    }
    // Clicks the middle of a button of the given design place.
    void clickButton(int top, int left, int width) {
        // The 1 skips the button's top edge. For "+" at 6, 16, width 5, the click lands on row 5 +
        // 6 + 1 = 12, column 50 + 16 + 2 = 68.
        h.click(kClientRow + top + 1, kClientCol + left + width / 2);
    }
    bool trapHasFocus() { return tk::form<frmCalc>().pctKeyTrap.HasFocus(); }
};

struct LocaleCase {
    const char* locale;
    char separator;
};

// Runs the calculator under a given locale. The base fixture is built before env_, and the
// variable is set before SetUp and the test body, so it is in place when the calculator opens.
// LC_ALL is used because it overrides the other locale variables.
class CalcLocaleTest : public CalcTest, public ::testing::WithParamInterface<LocaleCase> {
  protected:
    CalcLocaleTest() : env_("LC_ALL", GetParam().locale) {}

  private:
    ScopedEnv env_;
};

TEST_P(CalcLocaleTest, KeySequencesShowTheirReadouts) {
    const bool comma = GetParam().separator == ',';
    showMain();
    for (const CalcCase& c : korvtest::calcCases()) {
        const std::string keys = comma ? korvtest::withComma(c.keys) : c.keys;
        SCOPED_TRACE("keys " + keys);
        openCalc();
        EXPECT_EQ(readout(), "0");
        // Clears what earlier cases left, so that the tones counted below belong to this case.
        h.clearTones();
        h.clearMessages();
        std::string message;
        for (const char k : keys) {
            h.press(static_cast<unsigned char>(k));
            // The box is answered as soon as its key brings it up, so that the remaining keys go
            // to the calculator: "5/0=+1=" must go on to 6.
            if (const auto box = h.openMessage()) {
                message = box->text;
                EXPECT_EQ(box->title, "Calculator");
                h.press(dos::key::Enter);
            }
        }
        EXPECT_EQ(readout(), comma ? korvtest::withComma(c.readout) : c.readout);
        EXPECT_EQ(message, c.message);
        // A message box adds no tone of its own: the division and overflow cases expect none.
        EXPECT_EQ(h.tones().size(), static_cast<std::size_t>(c.bells));
        for (const auto& tone : h.tones()) {
            EXPECT_EQ(tone, korvtest::kBeep);
        }
        EXPECT_TRUE(trapHasFocus());
        h.press(dos::key::alt('X'));
        EXPECT_FALSE(tk::isLoaded<frmCalc>());
    }
}

TEST_P(CalcLocaleTest, TheSeparatorButtonShowsTheLocalesSeparator) {
    showMain();
    openCalc();
    const std::string sep(1, GetParam().separator);
    EXPECT_EQ(tk::form<frmCalc>().cmdDecimal.Caption(), sep);
    // cmdDecimal: row 12, column 10, 3 by 5; its caption in the middle.
    EXPECT_EQ(h.row(kClientRow + 13).substr(kClientCol + 10, 3), " " + sep + " ");
    // The separator pressed first puts a 0 before itself, so the entry reads 0.1 and not .1, the
    // form a calculated result takes.
    clickButton(12, 10, 5);
    clickButton(9, 0, 5);  // 1
    EXPECT_EQ(readout(), "0" + sep + "1");
}

INSTANTIATE_TEST_SUITE_P(Locales, CalcLocaleTest,
                         ::testing::Values(LocaleCase{"C", '.'}, LocaleCase{"de_DE.UTF-8", ','}),
                         [](const ::testing::TestParamInfo<LocaleCase>& p) {
                             // Test names may not hold the dots and hyphens of a locale name such
                             // as de_DE.UTF-8, hence the spelled-out names.
                             return std::string(p.param.separator == ',' ? "DecimalComma"
                                                                         : "DecimalPoint");
                         });

TEST_F(CalcTest, OpensFromTheMainFormCleared) {
    showMain();
    openCalc();
    EXPECT_EQ(readout(), "0");
    EXPECT_TRUE(trapHasFocus());
    EXPECT_TRUE(h.tones().empty());
}

TEST_F(CalcTest, ButtonsClickedAndKeysTypedWorkTogether) {
    showMain();
    openCalc();
    clickButton(3, 0, 5);    // 7
    clickButton(6, 16, 5);   // +
    clickButton(3, 5, 5);    // 8
    clickButton(12, 16, 5);  // =
    EXPECT_EQ(readout(), "15");
    EXPECT_TRUE(trapHasFocus());
    // The 15 reached with the mouse becomes the first operand of the typed keys, so both ways of
    // input must work on the same state.
    h.type("*2=");
    EXPECT_EQ(readout(), "30");
    clickButton(12, 21, 5);  // %: 30 of 30
    EXPECT_EQ(readout(), "9");
    clickButton(3, 21, 5);  // CE
    EXPECT_EQ(readout(), "0");
    clickButton(12, 0, 10);  // 0
    clickButton(3, 16, 5);   // C
    EXPECT_EQ(readout(), "0");
    h.type("4-");
    clickButton(6, 21, 5);  // - again: only the last operator counts
    clickButton(9, 21, 5);  // /
    h.type("8=");
    // Of "-", "-" and "/" the last one stands, so this is 4 / 8. Taking "-" would show -4.
    EXPECT_EQ(readout(), ".5");
}

TEST_F(CalcTest, TheKeyTrapKeepsTheFocus) {
    showMain();
    openCalc();
    h.press(dos::key::Tab);  // not a calculator key: the bell, and the focus stays
    h.press(dos::key::ShiftTab);
    // Two presses, one tone: moving backwards makes no sound, yet does not take the focus away
    // either.
    EXPECT_EQ(h.tones().size(), 1U);
    EXPECT_TRUE(trapHasFocus());
    h.type("5");
    EXPECT_EQ(readout(), "5");
}

TEST_F(CalcTest, ExitLosesTheStateAndAnOpenCalculatorKeepsIt) {
    showMain();
    openCalc();
    h.type("12+");
    h.click(2, 2);  // back to the main form, the calculator left open
    ASSERT_TRUE(tk::isLoaded<frmCalc>());
    openCalc();
    h.type("1=");
    // 13 proves that the waiting "12+" survived. A calculator loaded anew would show 1.
    EXPECT_EQ(readout(), "13");

    h.press(dos::key::alt('X'));
    EXPECT_FALSE(tk::isLoaded<frmCalc>());
    EXPECT_EQ(h.row(kTitleRow).find("Vexo-Calc"), std::string::npos);
    openCalc();
    EXPECT_EQ(readout(), "0");
    h.type("3=");
    EXPECT_EQ(readout(), "3");
}

}  // namespace
