// The calendar: loaded hidden at start and set to today, months and years browsed with the
// scroll bars, a day selected by a click, Today, and the state kept while it is hidden.
#include <string>
#include <vector>

#include "app/startup.h"
#include "dos/clock.h"
#include "tests/utilities/utilities_fixture.h"
#include "utilities/calendar.h"

namespace {

// Calendar on the screen: title on row 1, the client area from row 2, column 47.
constexpr int kTitleRow = 1;
constexpr int kMonthTitleRow = 3;
constexpr int kHeadingRow = 4;
constexpr int kFirstCellRow = 5;
constexpr int kFirstCellCol = 49;
constexpr int kGridWidth = 20;  // seven cells of two, a blank between

class CalendarTest : public korvtest::UtilitiesTest {
  protected:
    void openCalendar() {
        choose('D');
        ASSERT_TRUE(calendarShown()) << h.screenText();
    }
    bool calendarShown() const {
        return tk::isLoaded<Calendar>() && tk::form<Calendar>().Visible() &&
               h.row(kTitleRow).find("Vexo-Calendar") != std::string::npos;
    }
    std::string monthTitle() const {
        const std::string t = h.row(kMonthTitleRow).substr(kFirstCellCol - 1, 20);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    // The grid row r (1 to 6) as it shows: seven cells of two characters.
    std::string gridRow(int r) const {
        return h.row(kFirstCellRow + r - 1).substr(kFirstCellCol - 1, kGridWidth);
    }
    // Screen place of cell i (1 to 37).
    static int cellRow(int i) { return kFirstCellRow + (i - 1) / 7; }
    static int cellCol(int i) { return kFirstCellCol + ((i - 1) % 7) * 3; }
    // The cells shown in the highlight colours (yellow on red), by their text.
    std::vector<std::string> highlighted() const {
        std::vector<std::string> out;
        for (int i = 1; i <= Calendar::kCells; ++i) {
            const dos::Cell a = h.cell(cellRow(i), cellCol(i));
            const dos::Cell b = h.cell(cellRow(i), cellCol(i) + 1);
            if (a.fg == 14 && a.bg == 4 && b.fg == 14 && b.bg == 4) {
                out.push_back(std::string{static_cast<char>(a.ch), static_cast<char>(b.ch)});
            } else {
                EXPECT_EQ(a.fg, 0);
                EXPECT_EQ(a.bg, 7);
            }
        }
        return out;
    }
    void clickDay(int cell) { h.click(cellRow(cell), cellCol(cell)); }
    // The scroll bars take the focus with Tab from the month bar (the first of the order).
    void toYearBar() { h.press(dos::key::Tab); }
    void today() { h.click(7, 74); }  // Today: rows 6 to 8, columns 71 to 78
    void exitCalendar() { h.press(dos::key::alt('X')); }
};

using Strings = std::vector<std::string>;

TEST_F(CalendarTest, StartUpLoadsItHiddenAndTheMenuShowsToday) {
    h.machine().setToday({1995, 7, 15, 9, 0, 0});
    h.start([] {
        app::startUp();
        tk::run();
    });
    ASSERT_TRUE(tk::isLoaded<Calendar>());
    EXPECT_FALSE(tk::form<Calendar>().Visible());
    EXPECT_FALSE(h.shows("Vexo-Calendar"));
    // The About box (no korv.cfg: its message first), then the main form.
    answer();
    h.press(dos::key::Enter);
    ASSERT_TRUE(tk::form<Korv2>().Visible());
    openCalendar();
    EXPECT_EQ(monthTitle(), "July, 1995");
    EXPECT_EQ(h.row(kHeadingRow).substr(kFirstCellCol - 1, 20), "Su Mo Tu We Th Fr Sa");
    EXPECT_EQ(highlighted(), Strings{"15"});
}

TEST_F(CalendarTest, AMonthStartingOnSaturdayWithThirtyOneDaysUsesAllCells) {
    h.machine().setToday({1995, 7, 4, 9, 0, 0});  // 1 July 1995 is a Saturday
    showMain();
    openCalendar();
    EXPECT_EQ(monthTitle(), "July, 1995");
    EXPECT_EQ(gridRow(1), "                   1");
    EXPECT_EQ(gridRow(2), " 2  3  4  5  6  7  8");
    EXPECT_EQ(gridRow(5), "23 24 25 26 27 28 29");
    EXPECT_EQ(gridRow(6), "30 31               ");
    // Day 1 under Sa, day 31 under Mo.
    EXPECT_EQ(h.row(kHeadingRow).substr(cellCol(7) - 1, 2), "Sa");
    EXPECT_EQ(h.row(cellRow(7)).substr(cellCol(7) - 1, 2), " 1");
    EXPECT_EQ(h.row(kHeadingRow).substr(cellCol(37) - 1, 2), "Mo");
    EXPECT_EQ(h.row(cellRow(37)).substr(cellCol(37) - 1, 2), "31");
    EXPECT_EQ(highlighted(), Strings{" 4"});
}

TEST_F(CalendarTest, FebruaryOfALeapYearHasTwentyNineDays) {
    struct Case {
        dos::DateTime today;
        const char* title;
        const char* lastRow;
        int lastGridRow;
    };
    showMain();
    // 1 February 2000 is a Tuesday, 1 February 1900 a Thursday (1900 is no leap year).
    for (const Case& c : {Case{{2000, 2, 10}, "February, 2000", "27 28 29            ", 5},
                          Case{{1900, 2, 10}, "February, 1900", "25 26 27 28         ", 5}}) {
        SCOPED_TRACE(c.title);
        h.machine().setToday(c.today);
        openCalendar();
        EXPECT_EQ(monthTitle(), c.title);
        EXPECT_EQ(gridRow(c.lastGridRow), c.lastRow);
        EXPECT_EQ(gridRow(6), std::string(kGridWidth, ' '));
        EXPECT_EQ(highlighted(), Strings{"10"});
        h.run([] { tk::unload<Calendar>(); });  // the next showing loads it on its date
    }
}

TEST_F(CalendarTest, TheThirtyFirstFallsBackToTheFirstInAShorterMonth) {
    h.machine().setToday({1995, 5, 31, 9, 0, 0});
    showMain();
    openCalendar();
    EXPECT_EQ(highlighted(), Strings{"31"});
    h.press(dos::key::Right);  // the month bar has the focus
    EXPECT_EQ(monthTitle(), "June, 1995");
    EXPECT_EQ(highlighted(), Strings{" 1"});
    h.press(dos::key::Right);  // July has a 31st, but the 1st is selected now
    EXPECT_EQ(monthTitle(), "July, 1995");
    EXPECT_EQ(highlighted(), Strings{" 1"});
}

TEST_F(CalendarTest, TheScrollBarsStopAtTheirEnds) {
    showMain();  // 1 May 1995
    openCalendar();
    struct Step {
        bool yearBar;
        int key;
        const char* title;
    };
    const Step steps[] = {
        {false, dos::key::End, "December, 1995"}, {false, dos::key::Right, "December, 1995"},
        {false, dos::key::Home, "January, 1995"}, {false, dos::key::Left, "January, 1995"},
        {false, dos::key::PgDn, "April, 1995"},   {true, dos::key::PgDn, "April, 2005"},
        {true, dos::key::End, "April, 2077"},     {true, dos::key::Right, "April, 2077"},
        {true, dos::key::PgDn, "April, 2077"},    {true, dos::key::Home, "April, 1753"},
        {true, dos::key::Left, "April, 1753"},    {true, dos::key::PgUp, "April, 1753"},
    };
    bool onYearBar = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        if (s.yearBar != onYearBar) {
            h.press(s.yearBar ? dos::key::Tab : dos::key::ShiftTab);
            onYearBar = s.yearBar;
        }
        h.press(s.key);
        EXPECT_EQ(monthTitle(), s.title);
    }
    EXPECT_EQ(tk::form<Calendar>().HScroll2.Value(), 1753);
    EXPECT_EQ(tk::form<Calendar>().HScroll1.Value(), 4);
}

TEST_F(CalendarTest, AClickSelectsADayAndABlankCellChangesNothing) {
    h.machine().setToday({1995, 5, 10, 9, 0, 0});  // May 1995 starts on a Monday
    showMain();
    openCalendar();
    EXPECT_EQ(highlighted(), Strings{"10"});
    clickDay(1);  // the blank cell under Su
    EXPECT_EQ(highlighted(), Strings{"10"});
    EXPECT_EQ(tk::form<Calendar>().SelectedDay, 10);
    clickDay(37);  // blank after the 31st
    EXPECT_EQ(highlighted(), Strings{"10"});
    clickDay(21);  // 20 May
    EXPECT_EQ(highlighted(), Strings{"20"});
    EXPECT_EQ(tk::form<Calendar>().SelectedDay, 20);
    EXPECT_EQ(tk::form<Calendar>().SelectedCell, 21);
    // The selected day goes with the month.
    h.press(dos::key::Right);
    EXPECT_EQ(monthTitle(), "June, 1995");
    EXPECT_EQ(highlighted(), Strings{"20"});
}

TEST_F(CalendarTest, TodayAfterBrowsingReturnsToTodaysMonthAndDay) {
    h.machine().setToday({1995, 5, 10, 9, 0, 0});
    showMain();
    openCalendar();
    h.press({dos::key::Right, dos::key::Right, dos::key::Tab, dos::key::PgDn});
    EXPECT_EQ(monthTitle(), "July, 2005");
    clickDay(20);
    EXPECT_EQ(highlighted(), Strings{"15"});  // 1 July 2005 is a Friday
    today();
    EXPECT_EQ(monthTitle(), "May, 1995");
    EXPECT_EQ(highlighted(), Strings{"10"});
    EXPECT_EQ(tk::form<Calendar>().HScroll1.Value(), 5);
    EXPECT_EQ(tk::form<Calendar>().HScroll2.Value(), 1995);

    // Today in today's month only moves the selection back.
    clickDay(25);
    today();
    EXPECT_EQ(monthTitle(), "May, 1995");
    EXPECT_EQ(highlighted(), Strings{"10"});
}

TEST_F(CalendarTest, ExitHidesItAndShowingItAgainKeepsMonthAndDay) {
    showMain();
    openCalendar();
    h.press({dos::key::Right, dos::key::Right, dos::key::Right});
    clickDay(22);  // 20 August 1995 (the month starts on a Tuesday)
    EXPECT_EQ(monthTitle(), "August, 1995");
    EXPECT_EQ(highlighted(), Strings{"20"});
    exitCalendar();
    EXPECT_TRUE(tk::isLoaded<Calendar>());
    EXPECT_FALSE(h.shows("Vexo-Calendar"));
    h.machine().setToday({1996, 1, 2, 9, 0, 0});  // a day later on: no effect until Today
    openCalendar();
    EXPECT_EQ(monthTitle(), "August, 1995");
    EXPECT_EQ(highlighted(), Strings{"20"});
}

TEST_F(CalendarTest, ADateOutsideTheYearsOpensOnTheNearestYear) {
    struct Case {
        dos::DateTime today;
        const char* title;
    };
    showMain();
    for (const Case& c :
         {Case{{2099, 3, 5}, "March, 2077"}, Case{{1700, 11, 5}, "November, 1753"}}) {
        SCOPED_TRACE(c.title);
        h.machine().setToday(c.today);
        openCalendar();
        today();
        EXPECT_EQ(monthTitle(), c.title);
        EXPECT_EQ(highlighted(), Strings{" 5"});
        exitCalendar();
    }
}

}  // namespace
