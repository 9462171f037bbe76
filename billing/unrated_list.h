// "Job Errors": the unrated jobs of a billing run, shown modally before any invoice is
// printed. Continue goes on with the run as it is or cancels it; Print List prints the list
// and keeps the window open; Esc goes on as Continue's OK does.
#pragma once

#include <functional>

#include "toolkit/toolkit.h"

class Problist : public tk::Form {
  public:
    Problist();

    tk::CommandButton Contbutton{
        *this,
        "Contbutton",
        {.top = 0, .left = 4, .height = 3, .width = 12, .caption = "&Continue", .tabIndex = 5}};
    tk::CommandButton Printbutton{
        *this,
        "Printbutton",
        {.top = 0, .left = 47, .height = 3, .width = 12, .caption = "&Print List", .tabIndex = 6}};
    tk::Label Label1{*this,
                     "Label1",
                     {.top = 3,
                      .left = 7,
                      .height = 1,
                      .width = 48,
                      .caption = "The Tracer # Jobs in these files are not rated",
                      .tabIndex = 1}};
    tk::Label Label2{
        *this,
        "Label2",
        {.top = 4, .left = 1, .height = 1, .width = 12, .caption = "Client Name:", .tabIndex = 2}};
    tk::Label Label4{
        *this,
        "Label4",
        {.top = 4, .left = 33, .height = 1, .width = 12, .caption = "File Name:", .tabIndex = 4}};
    tk::Label Label3{
        *this,
        "Label3",
        {.top = 4, .left = 49, .height = 1, .width = 9, .caption = "Tracer #:", .tabIndex = 3}};
    // One line per unrated job: client name (30), job date (8), seven blanks, job number.
    tk::ListBox List1{
        *this, "List1", {.top = 5, .left = 1, .height = 9, .width = 61, .tabIndex = 0}};

    // Called when the operator cancels the run: the run's one record of it.
    std::function<void()> RunCancelled;

    void Contbutton_Click();
    void Printbutton_Click();
    void Form_KeyPress(int& key);
};
