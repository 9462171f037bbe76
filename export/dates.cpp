/*
 * Turns dates written month first into year-first text and applies that to the date columns of an
 * export table. isoDate checks the shape, the digits and the calendar before it builds a result,
 * and useIsoDates picks the column by source: billing and invoice cells are rewritten in place,
 * while jobs gain a column derived from the file name. A clients table passes through unchanged.
 */
#include "export/dates.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace korvexport {

namespace {

// The number of two digits at text[at], or -1.
int twoDigits(std::string_view text, std::size_t at) {
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') {
        return -1;
    }
    return (a - '0') * 10 + (b - '0');
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, since it indexes the array.
    return m == 2 && leapYear(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

std::string twoDigitText(int n) {
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

void isoColumn(TableRows& table, std::string_view column) {
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c] != column) {
            continue;
        }
        for (std::vector<Cell>& row : table.rows) {
            // Running this twice is harmless: 1995-05-01 has no dash at index 2, so isoDate turns
            // it down and the cell stays.
            if (row[c].isText()) {
                if (const auto iso = isoDate(row[c].str())) {
                    row[c] = Cell::text(*iso);
                }
            }
        }
    }
}

}  // namespace

std::optional<std::string> isoDate(std::string_view text) {
    if ((text.size() != 8 && text.size() != 10) || text[2] != '-' || text[5] != '-') {
        return std::nullopt;
    }
    const int month = twoDigits(text, 0);
    const int day = twoDigits(text, 3);
    int year = twoDigits(text, 6);
    if (text.size() == 10) {
        const int low = twoDigits(text, 8);
        // A bad half has to end as -1 and not enter the sum: 20 and -1 would give 1999.
        year = year < 0 || low < 0 ? -1 : year * 100 + low;
    } else if (year >= 0) {
        year += year >= 80 ? 1900 : 2000;
    }
    // The month is tested before daysInMonth uses it. 02-29-1900 fails here, as 1900 is no leap
    // year.
    if (month < 1 || month > 12 || year < 0 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    const std::string y = std::to_string(year);
    // Leading zeros are lost in the number: year 0095 is 95 and gets two back.
    return std::string(4 - std::min<std::size_t>(4, y.size()), '0') + y + "-" +
           twoDigitText(month) + "-" + twoDigitText(day);
}

void useIsoDates(Source source, TableRows& table) {
    switch (source) {
        case Source::Jobs: {
            // The day of a job is the name of its day file, MM-DD-YY.KRV.
            std::size_t file = 0;
            while (file < table.columns.size() && table.columns[file] != "file") {
                ++file;
            }
            if (file == table.columns.size()) {
                return;
            }
            const auto at = static_cast<std::ptrdiff_t>(file + 1);
            table.columns.insert(table.columns.begin() + at, "job_date");
            for (std::vector<Cell>& row : table.rows) {
                const std::string name = row[file].str();
                const auto iso = isoDate(std::string_view(name).substr(0, 8));
                // A name without a date still gets a cell, so that the row stays aligned with the
                // columns.
                row.insert(row.begin() + at, iso ? Cell::text(*iso) : Cell::none());
            }
            break;
        }
        case Source::Billing:
            isoColumn(table, "job_date");
            break;
        case Source::Invoices:
            isoColumn(table, "run_date");
            break;
        case Source::Clients:
            break;
    }
}

}  // namespace korvexport
