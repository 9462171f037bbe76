// The one clock of the machine. Tests of the virtual console set it.
#pragma once

#include <optional>
#include <string>

namespace dos {

struct DateTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

DateTime now();                                // the system clock, or the fixed time when set
void setFixedTime(std::optional<DateTime> t);  // tests; nullopt returns to the system clock

// The date as DATE$ gives it: "MM-DD-YYYY" (the clock's date when none is given).
std::string dateText(const DateTime& d);
std::string dateText();
// The date and time in the names of the files a print run leaves: "YYYY-MM-DD-HHMMSS".
std::string fileStamp(const DateTime& d);

int daysInMonth(int year, int month);
int weekday(int year, int month, int day);  // 0 Sunday .. 6 Saturday

}  // namespace dos
