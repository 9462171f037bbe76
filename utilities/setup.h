// Setup: the printer port (LPT1 to LPT3) and the company name, saved into korv.cfg. Saving
// puts the new name on the main form's foot line at once. Shown modally; both buttons close it.
#pragma once

#include "toolkit/toolkit.h"

class Setup : public tk::Form {
  public:
    Setup();

    // The company name holds at most this many characters.
    static constexpr std::size_t kMaxNameLength = 31;

    tk::Frame Frame1{
        *this,
        "Frame1",
        {.top = 0, .left = 0, .height = 11, .width = 18, .caption = "Printer Port", .tabIndex = 0}};
    tk::OptionButton lpt1choice{
        *this,
        "lpt1choice",
        {.top = 1, .left = 2, .height = 3, .width = 12, .caption = "LPT1", .tabIndex = 1}};
    tk::OptionButton LPT2choice{
        *this,
        "LPT2choice",
        {.top = 4, .left = 2, .height = 3, .width = 12, .caption = "LPT2", .tabIndex = 2}};
    tk::OptionButton LPT3choice{
        *this,
        "LPT3choice",
        {.top = 7, .left = 2, .height = 3, .width = 12, .caption = "LPT3", .tabIndex = 3}};
    tk::CommandButton Savebutton{
        *this,
        "Savebutton",
        {.top = 1, .left = 21, .height = 3, .width = 12, .caption = "&Save", .tabIndex = 4}};
    tk::CommandButton Exitbutton{
        *this,
        "Exitbutton",
        {.top = 5, .left = 21, .height = 3, .width = 12, .caption = "E&Xit", .tabIndex = 5}};
    tk::TextBox Text1{
        *this, "Text1", {.top = 12, .left = 1, .height = 3, .width = 37, .tabIndex = 6}};
    tk::Label Label1{*this,
                     "Label1",
                     {.top = 11,
                      .left = 1,
                      .height = 1,
                      .width = 30,
                      .caption = "Your company name:",
                      .tabIndex = 7}};

    void Form_Load() override;

  private:
    void Savebutton_Click();
    void Exitbutton_Click();
    void Text1_KeyPress(int& key);
};
