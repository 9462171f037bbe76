/*
 * Evaluates key presses strictly left to right, without operator precedence. press() routes a
 * button to a digit, point, operator, percent or clear step, and these share InputState,
 * OperandCount, PendingOperator and the readout text. The readout holds the number being typed: an
 * operator parses it, carries out the operation that was waiting, writes the result back and then
 * waits in its turn. While InputState is not NUMS, the next digit or separator starts a new
 * number.
 */
#include "utilities/calculator_engine.h"

#include <cmath>

#include "dos/basic.h"
#include "dos/error.h"

namespace utilities {

std::optional<CalcButton> buttonForKey(int key) {
    if (key >= '0' && key <= '9') {
        return digitButton(key - '0');
    }
    switch (key) {
        case 8:
            return CalcButton::CancelEntry;
        case 13:
        case '=':
            return CalcButton::Equals;
        case 27:
            return CalcButton::Cancel;
        case '%':
            return CalcButton::Percent;
        case '*':
            return CalcButton::Times;
        case '+':
            return CalcButton::Plus;
        case '-':
            return CalcButton::Minus;
        case ',':
        case '.':
            return CalcButton::Decimal;
        case '/':
            return CalcButton::Divide;
        default:
            return std::nullopt;
    }
}

// Relies on Digit0 to Digit9 being consecutive in CalcButton: 7 gives Digit7. The range is not
// checked here, so digit must be 0 to 9.
CalcButton digitButton(int digit) {
    return static_cast<CalcButton>(static_cast<int>(CalcButton::Digit0) + digit);
}

// Relies on the enum order Plus, Minus, Times, Divide, Equals: index 0 gives Plus, 4 gives Equals.
CalcButton operatorButton(int index) {
    return static_cast<CalcButton>(static_cast<int>(CalcButton::Plus) + index);
}

CalcEngine::CalcEngine(char separator) : separator_(separator) {}

CalcEngine::Outcome CalcEngine::press(CalcButton button) {
    switch (button) {
        case CalcButton::Decimal:
            return decimal();
        case CalcButton::Plus:
            return applyOperator("+");
        case CalcButton::Minus:
            return applyOperator("-");
        case CalcButton::Times:
            return applyOperator("*");
        case CalcButton::Divide:
            return applyOperator("/");
        case CalcButton::Equals:
            return applyOperator("=");
        case CalcButton::Percent:
            return percent();
        case CalcButton::Cancel:
            clear();
            return Outcome::Done;
        case CalcButton::CancelEntry:
            clearEntry();
            return Outcome::Done;
        // Only Digit0 to Digit9 get here; a new button without its own case would be taken for a
        // digit.
        default:
            return digit(static_cast<char>(
                '0' + (static_cast<int>(button) - static_cast<int>(CalcButton::Digit0))));
    }
}

CalcEngine::Outcome CalcEngine::digit(char d) {
    if (InputState != "NUMS") {
        readout_.clear();
        PointEntered = false;
    } else if (readout_.size() >= kReadoutWidth) {
        return Outcome::Refused;
    }
    readout_ += d;
    InputState = "NUMS";
    return Outcome::Done;
}

// A second separator within one number changes nothing and still returns Done.
CalcEngine::Outcome CalcEngine::decimal() {
    if (InputState != "NUMS") {
        readout_ = std::string("0") + separator_;
    } else if (!PointEntered) {
        if (readout_.size() >= kReadoutWidth) {
            return Outcome::Refused;
        }
        readout_ += separator_;
    }
    PointEntered = true;
    InputState = "NUMS";
    return Outcome::Done;
}

CalcEngine::Outcome CalcEngine::applyOperator(const std::string& caption) {
    Outcome outcome = Outcome::Done;
    const double number = readoutValue();
    // Leaving before any field changes keeps the typed number and the pending operator as they
    // were.
    if (!std::isfinite(number)) {
        return Outcome::Overflow;
    }
    // Only a typed number counts as a new operand, so a repeated operator just replaces the
    // pending one: 5 + - 2 = gives 3.
    if (InputState == "NUMS") {
        ++OperandCount;
    }
    if (OperandCount == 1) {
        FirstOperand = number;
    }
    // Runs the pending operator, not the one just pressed: in 2 + 3 * 4 = the * yields 5 and the =
    // yields 20.
    if (OperandCount == 2) {
        SecondOperand = number;
        double result = FirstOperand;
        if (PendingOperator == "+") {
            result = FirstOperand + SecondOperand;
        } else if (PendingOperator == "-") {
            result = FirstOperand - SecondOperand;
        } else if (PendingOperator == "*") {
            result = FirstOperand * SecondOperand;
        } else if (PendingOperator == "/") {
            if (SecondOperand == 0) {
                outcome = Outcome::DivideByZero;
            } else {
                result = FirstOperand / SecondOperand;
            }
        } else if (PendingOperator == "=") {
            // A number typed after = starts a new sum in place of the old result.
            result = SecondOperand;
        }
        if (!std::isfinite(result)) {
            outcome = Outcome::Overflow;
        } else {
            FirstOperand = result;
        }
        // After a division by zero or an overflow this shows the unchanged first operand again;
        // otherwise it shows the result, which becomes the next first operand.
        readout_ = toText(FirstOperand);
        OperandCount = 1;
    }
    InputState = "OPS";
    PendingOperator = caption;
    return outcome;
}

CalcEngine::Outcome CalcEngine::percent() {
    // In 200 + 10 % this gives 10 * 200 / 100 = 20. InputState stays NUMS, so a following = counts
    // 20 as the second operand and gives 220.
    const double result = readoutValue() * FirstOperand / 100;
    if (!std::isfinite(result)) {
        return Outcome::Overflow;
    }
    readout_ = toText(result);
    return Outcome::Done;
}

// The first operand and the pending operator survive, so 5 + 3, clear entry, 4 = gives 9.
void CalcEngine::clearEntry() {
    readout_ = "0";
    PointEntered = false;
    InputState = "CE";
}

void CalcEngine::clear() {
    readout_ = "0";
    PointEntered = false;
    OperandCount = 0;
    InputState = "NONE";
    PendingOperator.clear();
}

// val() is given a period whatever the separator. Its error becomes a non-finite value, which
// applyOperator and percent test for.
double CalcEngine::readoutValue() const {
    std::string text = readout_;
    if (separator_ == ',') {
        const std::size_t comma = text.find(',');
        if (comma != std::string::npos) {
            text[comma] = '.';
        }
    }
    try {
        return dos::basic::val(text);
    } catch (const dos::DosError&) {
        return HUGE_VAL;  // a number beyond a double
    }
}

std::string CalcEngine::toText(double value) const {
    std::string text = dos::basic::trimmedDouble(value);
    if (separator_ == ',') {
        const std::size_t point = text.find('.');
        if (point != std::string::npos) {
            text[point] = ',';
        }
    }
    return text;
}

}  // namespace utilities
