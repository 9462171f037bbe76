// The calculator's working, case by case, with a decimal point and with a decimal comma.
#include <gtest/gtest.h>

#include <string>

#include "tests/utilities/calculator_cases.h"
#include "utilities/calculator_engine.h"

namespace {

using korvtest::CalcCase;
using utilities::CalcEngine;

// What a run of keys leaves behind. Readout is read once, after the last key. Message holds the
// text of the last failure, since a later one overwrites it, and bells adds up over the whole run.
struct KeysResult {
    std::string readout;
    std::string message;
    int bells = 0;
};

// Presses the buttons of the keys as the calculator's key trap does.
KeysResult pressKeys(CalcEngine& engine, const std::string& keys) {
    KeysResult run;
    for (const char k : keys) {
        const auto button = utilities::buttonForKey(static_cast<unsigned char>(k));
        // A key without a button rings the bell and does not reach the engine, so the entry goes
        // on undisturbed: "5a+3=" rings once and still gives 8.
        if (!button) {
            ++run.bells;
            continue;
        }
        switch (engine.press(*button)) {
            // The key has a button but the engine turns it down, as with the last of 27 ones: 26
            // stay in the readout and one bell is counted.
            case CalcEngine::Outcome::Refused:
                ++run.bells;
                break;
            case CalcEngine::Outcome::DivideByZero:
                run.message = "Can't divide by zero";
                break;
            // Thirteen factors of 1E+25 end here. The twelfth "*" brings 1E+300, the thirteenth
            // would need 1E+325, beyond a double, and the readout stays at 1E+300.
            case CalcEngine::Outcome::Overflow:
                run.message = "Overflow";
                break;
            case CalcEngine::Outcome::Done:
                break;
        }
    }
    run.readout = engine.readout();
    return run;
}

TEST(CalcEngineTest, KeySequencesGiveTheirReadouts) {
    for (const char separator : {'.', ','}) {
        for (const CalcCase& c : korvtest::calcCases()) {
            const std::string keys = separator == ',' ? korvtest::withComma(c.keys) : c.keys;
            const std::string readout =
                separator == ',' ? korvtest::withComma(c.readout) : c.readout;
            SCOPED_TRACE(std::string("separator ") + separator + ", keys " + keys);
            // A fresh engine per case, so that no operand or pending operator carries over.
            CalcEngine engine(separator);
            const KeysResult run = pressKeys(engine, keys);
            EXPECT_EQ(run.readout, readout);
            EXPECT_EQ(run.message, c.message);
            EXPECT_EQ(run.bells, c.bells);
        }
    }
}

TEST(CalcEngineTest, ClearEntryKeepsTheOperandsAndClearDropsThem) {
    CalcEngine engine;
    pressKeys(engine, "7+2");
    engine.press(utilities::CalcButton::CancelEntry);
    EXPECT_EQ(engine.InputState, "CE");
    // Only the 2 being typed is dropped. The 7 and its "+" still wait for a second operand.
    EXPECT_EQ(engine.OperandCount, 1);
    EXPECT_EQ(engine.FirstOperand, 7);
    EXPECT_EQ(engine.PendingOperator, "+");

    engine.press(utilities::CalcButton::Cancel);
    EXPECT_EQ(engine.readout(), "0");
    EXPECT_EQ(engine.InputState, "NONE");
    EXPECT_EQ(engine.OperandCount, 0);
    EXPECT_EQ(engine.PendingOperator, "");
    EXPECT_FALSE(engine.PointEntered);
}

TEST(CalcEngineTest, AReadoutWithACommaIsReadWithItsFractionOnlyByACommaCalculator) {
    CalcEngine comma(',');
    EXPECT_EQ(pressKeys(comma, "0,5+1=").readout, "1,5");
    // With a decimal point, "," also enters the point.
    CalcEngine point('.');
    EXPECT_EQ(pressKeys(point, "0,5+1=").readout, "1.5");
}

}  // namespace
