// The About box shown at start: the program's name, the maker's lines and the system date.
// Its load reads korv.cfg and puts the company banner on the main form's foot line; Enter
// shows the main form and closes the box.
#pragma once

#include "toolkit/toolkit.h"

class About : public tk::Form {
  public:
    About();

    tk::Label Label1{*this,
                     "Label1",
                     {.top = 1, .left = 2, .height = 1, .width = 35, .caption = "Korvane v1.0"}};
    tk::Label Label2{
        *this,
        "Label2",
        {.top = 2, .left = 5, .height = 1, .width = 28, .caption = "Courier Office Job Manager"}};
    tk::Label Label3{
        *this,
        "Label3",
        {.top = 3, .left = 7, .height = 1, .width = 24, .caption = "Jobs  Clients  Billing"}};
    tk::Label Label4{
        *this,
        "Label4",
        {.top = 4, .left = 9, .height = 1, .width = 22, .caption = "Help: see KORV.HLP"}};
    tk::Label Label6{
        *this, "Label6", {.top = 5, .left = 4, .height = 3, .width = 31, .caption = ""}};
    tk::CommandButton Command1{
        *this,
        "Command1",
        {.top = 9, .left = 12, .height = 1, .width = 15, .caption = "Press Enter"}};

    void Form_Load() override;
    void Command1_Click();
};
