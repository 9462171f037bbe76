// frmCalc, "Vexo-Calc": a four-function desk calculator worked by its buttons or by the keys.
// An invisible key trap, pctKeyTrap, keeps the focus and turns typed keys into button presses;
// every button gives the focus back to it, and only it is a tab stop. The working is in
// CalcEngine.
#pragma once

#include "toolkit/toolkit.h"
#include "utilities/calculator_engine.h"

class frmCalc : public tk::Form {
  public:
    frmCalc();

    tk::PictureBox pctKeyTrap{
        *this, "pctKeyTrap", {.top = 18, .left = 2, .height = 2, .width = 23, .tabIndex = 0}};
    tk::Label lblReadout{*this,
                         "lblReadout",
                         {.top = 0,
                          .left = 0,
                          .height = 3,
                          .width = 26,
                          .caption = "0",
                          .tabIndex = 1,
                          .foreColor = 15,
                          .backColor = 0}};
    tk::ControlArray<tk::CommandButton> cmdNumber{*this, "cmdNumber"};
    tk::CommandButton cmdDecimal{*this,
                                 "cmdDecimal",
                                 {.top = 12,
                                  .left = 10,
                                  .height = 3,
                                  .width = 5,
                                  .caption = ".",
                                  .tabIndex = 3,
                                  .tabStop = false}};
    tk::CommandButton cmdCancel{*this,
                                "cmdCancel",
                                {.top = 3,
                                 .left = 16,
                                 .height = 3,
                                 .width = 5,
                                 .caption = "C",
                                 .tabIndex = 4,
                                 .tabStop = false}};
    tk::CommandButton cmdCancelEntry{*this,
                                     "cmdCancelEntry",
                                     {.top = 3,
                                      .left = 21,
                                      .height = 3,
                                      .width = 5,
                                      .caption = "CE",
                                      .tabIndex = 5,
                                      .tabStop = false}};
    tk::ControlArray<tk::CommandButton> cmdOperator{*this, "cmdOperator"};
    tk::CommandButton cmdPercent{*this,
                                 "cmdPercent",
                                 {.top = 12,
                                  .left = 21,
                                  .height = 3,
                                  .width = 5,
                                  .caption = "%",
                                  .tabIndex = 11,
                                  .tabStop = false}};
    tk::CommandButton Exitbutton{*this,
                                 "Exitbutton",
                                 {.top = 15,
                                  .left = 7,
                                  .height = 1,
                                  .width = 12,
                                  .caption = "E&Xit",
                                  .tabIndex = 21,
                                  .tabStop = false}};

    void Form_Load() override;

    // The calculator's state, for the handlers (and for tests that look inside).
    const utilities::CalcEngine& engine() const { return engine_; }

  private:
    void cmdNumber_Click(int index);
    void cmdDecimal_Click();
    void cmdOperator_Click(int index);
    void cmdPercent_Click();
    void cmdCancel_Click();
    void cmdCancelEntry_Click();
    void Exitbutton_Click();
    void pctKeyTrap_KeyPress(int& key);

    // Presses one button of the engine, tells the operator what went wrong, shows the readout
    // and gives the focus back to the key trap.
    void Press(utilities::CalcButton button);

    utilities::CalcEngine engine_;
};
