// The one clock of the machine. Tests of the virtual console set it.
#pragma once

#include <optional>

namespace dos {

struct DateTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

DateTime now();                                // the system clock, or the fixed time when set
void setFixedTime(std::optional<DateTime> t);  // tests; nullopt returns to the system clock

int daysInMonth(int year, int month);
int weekday(int year, int month, int day);  // 0 Sunday .. 6 Saturday

}  // namespace dos
