/*
 * Builds the calculator form and feeds clicks and typed keys to one engine. The calculator buttons
 * and the accepted keys meet in Press(), which runs the engine, shows the readout and reports an
 * error. Form_Load() replaces the engine with one that uses the decimal separator of the locale.
 */
#include "utilities/calculator.h"

#include <string>

#include "utilities/decimal_separator.h"

namespace {

// The tables below fill this by position, so the order of the four fields matters.
struct ButtonPlace {
    int top, left, width, tabIndex;
};

// cmdNumber(0) to cmdNumber(9).
constexpr ButtonPlace kNumberPlaces[10] = {
    {12, 0, 10, 2}, {9, 0, 5, 20},  {9, 5, 5, 19}, {9, 10, 5, 18}, {6, 0, 5, 17},
    {6, 5, 5, 16},  {6, 10, 5, 15}, {3, 0, 5, 14}, {3, 5, 5, 13},  {3, 10, 5, 12},
};
// cmdOperator(0) to cmdOperator(4): + - * / =.
constexpr ButtonPlace kOperatorPlaces[5] = {
    {6, 16, 5, 6}, {6, 21, 5, 7}, {9, 16, 5, 8}, {9, 21, 5, 9}, {12, 16, 5, 10},
};
// In the same order as kOperatorPlaces; the shared index is also what operatorButton() receives on
// a click.
constexpr const char* kOperatorCaptions[5] = {"+", "-", "*", "/", "="};

}  // namespace

frmCalc::frmCalc() : Form("frmCalc", "Vexo-Calc", {3, 48, 18, 28}) {
    // The index serves as digit, caption and Click argument at once, so entry i of the table has
    // to be the place of digit i.
    for (int i = 0; i < 10; ++i) {
        const ButtonPlace& p = kNumberPlaces[i];
        cmdNumber.Add(i, {.top = p.top,
                          .left = p.left,
                          .height = 3,
                          .width = p.width,
                          .caption = std::to_string(i),
                          .tabIndex = p.tabIndex,
                          .tabStop = false});
    }
    for (int i = 0; i < 5; ++i) {
        const ButtonPlace& p = kOperatorPlaces[i];
        cmdOperator.Add(i, {.top = p.top,
                            .left = p.left,
                            .height = 3,
                            .width = p.width,
                            .caption = kOperatorCaptions[i],
                            .tabIndex = p.tabIndex,
                            .tabStop = false});
    }
    lblReadout.SetAlignment(tk::Alignment::Right);
    lblReadout.SetWordWrap(false);

    cmdNumber.Click = [this](int i) { cmdNumber_Click(i); };
    cmdDecimal.Click = [this] { cmdDecimal_Click(); };
    cmdOperator.Click = [this](int i) { cmdOperator_Click(i); };
    cmdPercent.Click = [this] { cmdPercent_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdCancelEntry.Click = [this] { cmdCancelEntry_Click(); };
    Exitbutton.Click = [this] { Exitbutton_Click(); };
    pctKeyTrap.KeyPress = [this](int& key) { pctKeyTrap_KeyPress(key); };
}

void frmCalc::Form_Load() {
    engine_ = utilities::CalcEngine(utilities::localeDecimalSeparator());
    // The caption is read back from the engine, so the button shows the separator the engine works
    // with.
    cmdDecimal.SetCaption(std::string(1, engine_.separator()));
    lblReadout.SetCaption(engine_.readout());
}

void frmCalc::Press(utilities::CalcButton button) {
    using Outcome = utilities::CalcEngine::Outcome;
    const Outcome outcome = engine_.press(button);
    // The readout is set before a message box opens, so it already shows the result of the press.
    lblReadout.SetCaption(engine_.readout());
    switch (outcome) {
        case Outcome::Refused:
            tk::beep();
            break;
        case Outcome::DivideByZero:
            tk::MsgBox("Can't divide by zero", tk::MbOk, "Calculator");
            break;
        case Outcome::Overflow:
            tk::MsgBox("Overflow", tk::MbOk, "Calculator");
            break;
        case Outcome::Done:
            break;
    }
    // A form that is unloaded by now gets no focus call.
    if (!unloaded()) {
        pctKeyTrap.SetFocus();
    }
}

void frmCalc::cmdNumber_Click(int index) {
    Press(utilities::digitButton(index));
}

void frmCalc::cmdDecimal_Click() {
    Press(utilities::CalcButton::Decimal);
}

void frmCalc::cmdOperator_Click(int index) {
    Press(utilities::operatorButton(index));
}

void frmCalc::cmdPercent_Click() {
    Press(utilities::CalcButton::Percent);
}

void frmCalc::cmdCancel_Click() {
    Press(utilities::CalcButton::Cancel);
}

void frmCalc::cmdCancelEntry_Click() {
    Press(utilities::CalcButton::CancelEntry);
}

void frmCalc::Exitbutton_Click() {
    // Does not go through Press(): the engine has no part in closing the form.
    Unload();
}

void frmCalc::pctKeyTrap_KeyPress(int& key) {
    // A key without a button beeps here; a key whose button the engine refuses beeps in Press().
    if (const auto button = utilities::buttonForKey(key)) {
        Press(*button);
    } else {
        tk::beep();
    }
    // Taken here: nothing else acts on it, so Tab, Enter and Esc cannot move the focus away.
    key = 0;
}
