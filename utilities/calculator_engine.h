// The desk calculator's working: operands, the pending operator, percent, clear and clear
// entry, and the readout text. Knows nothing of forms; frmCalc feeds it button presses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace utilities {

// The calculator's buttons.
enum class CalcButton {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Decimal,
    Plus,
    Minus,
    Times,
    Divide,
    Equals,
    Percent,
    Cancel,
    CancelEntry,
};

// The button a typed key presses (digits, + - * / = Enter, % , . Backspace Esc), or nothing.
std::optional<CalcButton> buttonForKey(int key);
// The button of digit 0..9 and of operator 0..4 (+ - * / =).
CalcButton digitButton(int digit);
CalcButton operatorButton(int index);

class CalcEngine {
  public:
    // The readout holds at most this many characters; further digits are refused.
    static constexpr std::size_t kReadoutWidth = 26;

    enum class Outcome {
        Done,
        Refused,       // the readout is full: the key is not taken
        DivideByZero,  // "/" with a second operand of exactly 0: the first operand stays
        Overflow,      // the result is beyond a double: the first operand stays
    };

    // separator: '.' or ',', the decimal separator of the readout.
    explicit CalcEngine(char separator = '.');

    Outcome press(CalcButton button);

    const std::string& readout() const { return readout_; }
    char separator() const { return separator_; }

    // The state, as the operator's keys left it.
    double FirstOperand = 0;
    double SecondOperand = 0;
    std::int16_t OperandCount = 0;
    std::string InputState = "NONE";  // "NONE", "NUMS", "OPS" or "CE"
    std::string PendingOperator;      // "+", "-", "*", "/", "=" or empty
    bool PointEntered = false;

  private:
    Outcome digit(char d);
    Outcome decimal();
    Outcome applyOperator(const std::string& caption);
    Outcome percent();
    void clearEntry();
    void clear();

    double readoutValue() const;
    std::string toText(double value) const;

    char separator_;
    std::string readout_ = "0";
};

}  // namespace utilities
