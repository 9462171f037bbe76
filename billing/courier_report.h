// Reports > Courier: the courier charges of the job file in use on the main form, added up per
// courier, shown in Courrpt in alphabetical order and printed from there.
#pragma once

#include "toolkit/toolkit.h"

class Courrpt : public tk::Form {
  public:
    Courrpt();

    tk::CommandButton Printbutton{
        *this,
        "Printbutton",
        {.top = 0, .left = 4, .height = 3, .width = 12, .caption = "&Print", .tabIndex = 2}};
    tk::CommandButton Exitbutton{
        *this,
        "Exitbutton",
        {.top = 0, .left = 23, .height = 3, .width = 12, .caption = "E&Xit", .tabIndex = 1}};
    tk::Label Label1{
        *this,
        "Label1",
        {.top = 3, .left = 1, .height = 1, .width = 14, .caption = "Courier Name:", .tabIndex = 3}};
    tk::Label Label2{
        *this,
        "Label2",
        {.top = 3, .left = 29, .height = 1, .width = 12, .caption = "Amount:", .tabIndex = 4}};
    // One line per courier: the name, eleven spaces, the sum.
    tk::ListBox List1{
        *this, "List1", {.top = 4, .left = 1, .height = 11, .width = 39, .tabIndex = 0}};

    void Exitbutton_Click();
    void List1_KeyPress(int& key);
    void Printbutton_Click();
};

namespace billing {

// Builds the report of the job file in use (AppState JobFileName, JobCount): Courier.RPT, a
// rate-missing message for every job without a courier charge, then Courrpt shown modally, or
// "No Jobs in current file" when the file has none.
void ShowCourierReport();

}  // namespace billing
