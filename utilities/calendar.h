// Calendar, "Vexo-Calendar": one month as a grid of day numbers under the weekday heading,
// scroll bars for the month and the year, Today and Exit; clicking a day selects it. Loaded
// hidden at program start and set to today; Exit only hides it, so the month shown and the
// selected day stay until the program ends.
#pragma once

#include <cstdint>

#include "toolkit/toolkit.h"

class Calendar : public tk::Form {
  public:
    Calendar();

    // The first and last year the year scroll bar reaches.
    static constexpr int kFirstYear = 1753;
    static constexpr int kLastYear = 2077;
    // Day cells: six rows of seven, the last row holding two.
    static constexpr int kCells = 37;

    tk::HScrollBar HScroll1{*this, "HScroll1", {.top = 9, .left = 2, .width = 21, .tabIndex = 0}};
    tk::HScrollBar HScroll2{*this, "HScroll2", {.top = 11, .left = 2, .width = 21, .tabIndex = 1}};
    tk::CommandButton Command2{
        *this,
        "Command2",
        {.top = 1, .left = 24, .height = 3, .width = 8, .caption = "E&Xit", .tabIndex = 2}};
    tk::CommandButton Command3{
        *this,
        "Command3",
        {.top = 4, .left = 24, .height = 3, .width = 8, .caption = "Today", .tabIndex = 3}};
    tk::Label Label1{
        *this, "Label1", {.top = 9, .left = 24, .width = 7, .caption = "Month", .tabIndex = 4}};
    tk::Label Label2{
        *this, "Label2", {.top = 11, .left = 24, .width = 7, .caption = "Year", .tabIndex = 5}};
    tk::Label Label3{*this, "Label3", {.top = 1, .left = 2, .width = 20, .tabIndex = 6}};
    tk::Label Label4{
        *this,
        "Label4",
        {.top = 2, .left = 2, .width = 21, .caption = "Su Mo Tu We Th Fr Sa", .tabIndex = 7}};
    tk::ControlArray<tk::Label> Label5{*this, "Label5"};

    void Form_Load() override;

    // The month shown and the day selected.
    std::int16_t ShownYear = 0;
    std::int16_t ShownMonth = 0;
    std::int16_t SelectedDay = 0;
    std::int16_t SelectedCell = 0;

  private:
    void HScroll1_Change();
    void HScroll2_Change();
    void Command2_Click();
    void Command3_Click();
    void Label5_Click(int index);

    // Sets the month and day to today and shows them.
    void Today();
    // Title and grid of the month shown, the selection kept or moved to the 1st.
    void Refresh();
    // Colours of the selected cell and of all the others.
    void Highlight();
};
