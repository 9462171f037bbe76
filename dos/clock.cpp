// The machine's clock: local time of the system, or a fixed time set by a test.
#include "dos/clock.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <string>

namespace dos {

namespace {

std::mutex g_mutex;
std::optional<DateTime> g_fixed;

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

DateTime now() {
    {
        std::lock_guard lock(g_mutex);
        if (g_fixed) {
            return *g_fixed;
        }
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void setFixedTime(std::optional<DateTime> t) {
    std::lock_guard lock(g_mutex);
    g_fixed = t;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        throw std::out_of_range("clock: no month " + std::to_string(month));
    }
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

int weekday(int year, int month, int day) {
    // A day count of the Gregorian calendar with the year starting in March (so that the
    // leap day comes last), compared with that of 1 January 2000, a Saturday.
    if (month < 1 || month > 12) {
        throw std::out_of_range("clock: no month " + std::to_string(month));
    }
    long long y = year;
    int m = month;
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    long long days = 365 * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + day;
    long long ref =
        365LL * 1999 + 1999 / 4 - 1999 / 100 + 1999 / 400 + (153 * (13 - 3) + 2) / 5 + 1;
    long long diff = (days - ref) % 7;
    if (diff < 0) {
        diff += 7;
    }
    return static_cast<int>((diff + 6) % 7);
}

std::string dateText(const DateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
    return buf;
}

std::string dateText() {
    return dateText(now());
}

std::string fileStamp(const DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-%02d%02d%02d", d.year % 10000, d.month % 100,
                  d.day % 100, d.hour % 100, d.minute % 100, d.second % 100);
    return buf;
}

}  // namespace dos
