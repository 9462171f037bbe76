/*
 * Shows one month in a fixed grid of labels and keeps one day selected. The scroll bars drive the
 * display: their Change handlers end in Refresh, which takes the year from its bar, fills the
 * cells and settles the selection before Highlight colours it. Today moves the bars, and a click
 * on a day changes only the selection.
 */
#include "utilities/calendar.h"

#include <algorithm>
#include <string>

#include "dos/basic.h"
#include "dos/clock.h"

namespace {

std::string monthName(int month) {
    static const char* const kNames[12] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
    // Guards the table index, since ShownMonth is 0 until Today has run.
    if (month < 1 || month > 12) {
        return "???";
    }
    return kNames[month - 1];
}

// The day count of a month: from its first day to the first day of the next.
int dayCount(int year, int month) {
    return dos::daysInMonth(year, month);
}

}  // namespace

Calendar::Calendar() : Form("Calendar", "Vexo-Calendar", {0, 45, 14, 34}) {
    HScroll1.SetMin(1);
    HScroll1.SetMax(12);
    HScroll1.SetSmallChange(1);
    HScroll1.SetLargeChange(3);
    HScroll2.SetMin(kFirstYear);
    HScroll2.SetMax(kLastYear);
    HScroll2.SetSmallChange(1);
    HScroll2.SetLargeChange(10);
    Label5.Add(1, {.top = 3, .left = 2, .height = 1, .width = 2, .caption = " ", .tabIndex = 8});
    Label5.Add(2, {.top = 3, .left = 5, .height = 1, .width = 2, .caption = " ", .tabIndex = 9});

    HScroll1.Change = [this] { HScroll1_Change(); };
    HScroll2.Change = [this] { HScroll2_Change(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Label5.Click = [this](int i) { Label5_Click(i); };
}

void Calendar::Form_Load() {
    // Cells 1 and 2 were added in the constructor, so loading starts at 3.
    for (int i = 3; i <= kCells; ++i) {
        Label5.Load(i);
    }
    for (int i = 1; i <= kCells; ++i) {
        tk::Label& cell = Label5(i);
        // Seven cells to a row, three columns apart: cell 9 lands at left 5, top 4.
        cell.SetLeft(((i - 1) % 7) * 3 + 2);
        cell.SetTop((i - 1) / 7 + 3);
        cell.SetWidth(2);
        cell.SetVisible(true);
    }
    Today();
}

void Calendar::Today() {
    const dos::DateTime today = dos::now();
    // A clock outside the calendar's years shows the nearest year it has.
    ShownYear = static_cast<std::int16_t>(std::clamp(today.year, kFirstYear, kLastYear));
    ShownMonth = static_cast<std::int16_t>(today.month);
    // Must be set before the bars move, because Refresh looks for this day in the grid.
    SelectedDay = static_cast<std::int16_t>(today.day);
    // Bars that already stand on today would bring no change to react to, so the grid is redrawn
    // directly.
    if (HScroll2.Value() == ShownYear && HScroll1.Value() == ShownMonth) {
        Refresh();
    } else {
        // The year goes first: a month change runs Refresh, which would overwrite ShownYear with
        // the bar's old year before it was used here.
        HScroll2.SetValue(ShownYear);
        HScroll1.SetValue(ShownMonth);
    }
}

void Calendar::HScroll1_Change() {
    ShownMonth = static_cast<std::int16_t>(HScroll1.Value());
    Refresh();
}

void Calendar::HScroll2_Change() {
    Refresh();
}

void Calendar::Refresh() {
    ShownYear = static_cast<std::int16_t>(HScroll2.Value());
    Label3.SetCaption(monthName(ShownMonth) + "," + dos::basic::str(ShownYear));

    const int first = dos::weekday(ShownYear, ShownMonth, 1) + 1;  // 1 Sunday .. 7 Saturday
    const int days = dayCount(ShownYear, ShownMonth);
    int d = 0;
    // With first = 4 and 31 days, cells 1 to 3 stay blank and cells 4 to 34 are filled. The latest
    // start, 7, needs cell 37.
    for (int i = 1; i <= kCells; ++i) {
        tk::Label& cell = Label5(i);
        if (i < first || d >= days) {
            cell.SetCaption(" ");
            continue;
        }
        ++d;
        cell.SetCaption(d < 10 ? " " + std::to_string(d) : std::to_string(d));
        // Day 1 is the fallback, replaced if the selected day comes up later: with 31 selected, a
        // month of 30 days selects the 1st.
        if (d == 1 || d == SelectedDay) {
            SelectedCell = static_cast<std::int16_t>(i);
        }
    }
    // Reads the day back from the chosen cell, so SelectedDay and SelectedCell agree after a
    // fallback.
    SelectedDay = static_cast<std::int16_t>(dos::basic::val(Label5(SelectedCell).Caption()));
    Highlight();
}

void Calendar::Highlight() {
    for (int i = 1; i <= kCells; ++i) {
        tk::Label& cell = Label5(i);
        const bool selected = i == SelectedCell;
        cell.SetForeColor(selected ? 14 : 0);
        cell.SetBackColor(selected ? 4 : 7);
    }
}

void Calendar::Label5_Click(int index) {
    const int day = static_cast<int>(dos::basic::val(Label5(index).Caption()));
    // A blank cell reads as 0 and cannot be selected.
    if (day == 0) {
        return;
    }
    SelectedDay = static_cast<std::int16_t>(day);
    SelectedCell = static_cast<std::int16_t>(index);
    Highlight();
}

void Calendar::Command2_Click() {
    Hide();
}

void Calendar::Command3_Click() {
    Today();
}
