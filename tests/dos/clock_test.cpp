// The machine clock: the system's local time, a fixed time for tests, and calendar helpers.
#include <gtest/gtest.h>

#include <ctime>

#include "dos/clock.h"

namespace dos {
namespace {

// Checks the clock and its calendar helpers. setFixedTime replaces what now() returns until it is
// given nullopt, after which now() follows the system's local time again. That setting outlives
// the call, so the test clears it before comparing with localtime_r. daysInMonth is held against
// known months and also supplies the last day of each month for the weekday check against mktime.
TEST(Clock, AFixedTimeIsReturnedUntilCleared) {
    setFixedTime(DateTime{1995, 5, 1, 9, 30, 15});
    DateTime t = now();
    EXPECT_EQ(t.year, 1995);
    EXPECT_EQ(t.month, 5);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 15);
    setFixedTime(std::nullopt);
    std::time_t raw = std::time(nullptr);
    std::tm local{};
    localtime_r(&raw, &local);
    DateTime sys = now();
    EXPECT_EQ(sys.year, local.tm_year + 1900);
    EXPECT_GE(sys.month, 1);
    EXPECT_LE(sys.month, 12);
}

TEST(Clock, DaysInMonth) {
    struct Case {
        int year, month, days;
    };
    // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 has 29.
    const Case cases[] = {{1995, 1, 31}, {1995, 2, 28}, {1996, 2, 29}, {1900, 2, 28},
                          {2000, 2, 29}, {1995, 4, 30}, {1995, 12, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
    EXPECT_THROW(daysInMonth(1995, 13), std::out_of_range);
    EXPECT_THROW(daysInMonth(1995, 0), std::out_of_range);
}

TEST(Clock, WeekdayAgreesWithTheSystemCalendar) {
    // Every first, fifteenth and last day of each month from 1899 to 2101 against mktime.
    for (int year = 1899; year <= 2101; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day : {1, 15, daysInMonth(year, month)}) {
                std::tm tm{};
                tm.tm_year = year - 1900;
                tm.tm_mon = month - 1;
                tm.tm_mday = day;
                // Noon keeps a daylight saving shift of an hour from moving the date.
                tm.tm_hour = 12;
                tm.tm_isdst = -1;
                std::mktime(&tm);
                ASSERT_EQ(weekday(year, month, day), tm.tm_wday)
                    << year << "-" << month << "-" << day;
            }
        }
    }
    EXPECT_EQ(weekday(1995, 5, 1), 1);  // a Monday
}

}  // namespace
}  // namespace dos
