// The console through its virtual backend: pages, drawing and clipping, console-style output
// with a scroll region, the cursor, the scripted input and the recorded tones.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "dos/console.h"

namespace dos {
namespace {

using namespace std::chrono_literals;

// Exercises the console through VirtualConsole, which keeps its pages in memory, takes its input
// from a pushed script and records tones. Output tests draw with write, put, fill or type and read
// the cells back as text or as whole Cell values built by a helper. Input tests queue keys and
// mouse events first and then drain them with waitKey or waitEvent; an untimed wait on an empty
// script throws ScriptExhausted unless onIdle supplies more. Rows and columns count from 1, pages
// from 0. The last test covers the program-wide console pointer.
Cell cellOf(char ch, int fg, int bg, bool blink = false) {
    Cell c;
    c.ch = static_cast<std::uint8_t>(ch);
    c.fg = static_cast<std::uint8_t>(fg);
    c.bg = static_cast<std::uint8_t>(bg);
    c.blink = blink;
    return c;
}

// Trims trailing blanks so that expectations can be short. On a blank row find_last_not_of gives
// npos, adding 1 wraps it to 0, and the whole text is erased.
std::string line(const VirtualConsole& con, int page, int row) {
    std::string text = con.rowText(page, row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(ConsolePages, WritingGoesToTheActivePageAndTheShownPageIsChosenApart) {
    VirtualConsole con(2);
    EXPECT_EQ(con.pageCount(), 2);
    con.setActivePage(1);
    con.setVisualPage(0);
    con.write(3, 5, "built behind", 14, 1);
    EXPECT_EQ(con.activePage(), 1);
    EXPECT_EQ(con.visualPage(), 0);
    EXPECT_EQ(line(con, 1, 3), "    built behind");
    EXPECT_EQ(line(con, 0, 3), "");
    EXPECT_EQ(con.cell(3, 5), cellOf('b', 14, 1));  // of the active page
    EXPECT_EQ(con.cell(0, 3, 5), Cell{});
}

TEST(ConsolePages, CopyPageCopiesCharactersAndColours) {
    VirtualConsole con(2);
    con.write(1, 1, "screen", 15, 4, true);
    // The cursor is moved before the copy so that the last check can tell that copying a page
    // leaves it alone.
    con.setCursor(7, 9);
    con.copyPage(0, 1);
    EXPECT_EQ(con.pageText(1), con.pageText(0));
    EXPECT_EQ(con.cell(1, 1, 6), cellOf('n', 15, 4, true));
    // The copy is independent of its source.
    con.write(1, 1, "S", 7, 0);
    EXPECT_EQ(con.cell(1, 1, 1).ch, 's');
    EXPECT_EQ(con.cursorRow(), 7);  // the cursor belongs to no page
}

TEST(ConsolePages, PagesOutsideTheScreenAreRefused) {
    VirtualConsole con(2);
    EXPECT_THROW(con.setActivePage(2), std::out_of_range);
    EXPECT_THROW(con.setVisualPage(-1), std::out_of_range);
    EXPECT_THROW(con.copyPage(0, 2), std::out_of_range);
    EXPECT_THROW(con.setPageCount(0), std::invalid_argument);
    con.setActivePage(1);
    // Page 1, the active one, disappears here, so the active page has to fall back to one that
    // still exists.
    con.setPageCount(1);
    EXPECT_EQ(con.activePage(), 0);
}

TEST(ConsoleDrawing, TextAndColoursReadBack) {
    VirtualConsole con;
    con.write(25, 1, "Press [ESC] to Exit", 0, 7);
    // Bytes above 127 are stored as they are, one per cell: the three start in column 40, which is
    // position 39 of the row text, and the last lands in column 42.
    con.write(10, 40, "\xB1\xDB\xFE", 8, 15);
    EXPECT_EQ(line(con, 0, 25), "Press [ESC] to Exit");
    EXPECT_EQ(con.rowText(0, 10).substr(39, 3), "\xB1\xDB\xFE");
    EXPECT_EQ(con.cell(10, 42), cellOf('\xFE', 8, 15));
    EXPECT_EQ(con.rowText(0, 1).size(), 80u);
}

TEST(ConsoleDrawing, ForegroundAbove15Blinks) {
    struct Case {
        int fg;
        int wantFg;
        bool wantBlink;
    };
    // Colours from 16 on are the colour less 16 with blinking switched on: 20 is 4 blinking and 30
    // is 14 blinking.
    const Case cases[] = {{4, 4, false}, {20, 4, true}, {30, 14, true}, {31, 15, true}};
    for (const Case& c : cases) {
        VirtualConsole con;
        con.write(1, 1, "x", c.fg, 7);
        EXPECT_EQ(con.cell(1, 1), cellOf('x', c.wantFg, 7, c.wantBlink)) << "fg " << c.fg;
        // The cell is passed with blink false and a colour that may exceed 15, so put has to split
        // the colour just as write does.
        con.put(2, 1, cellOf('y', c.fg, 7));
        EXPECT_EQ(con.cell(2, 1), cellOf('y', c.wantFg, 7, c.wantBlink)) << "fg " << c.fg;
    }
}

TEST(ConsoleDrawing, EverythingOutsideTheScreenIsClipped) {
    VirtualConsole con;
    con.write(1, 78, "ABCDE", 7, 0);
    // Clipping on the left drops characters but keeps the positions of the rest: X falls on column
    // -1, Y on 0, and Z on column 1.
    con.write(2, -1, "XYZ", 7, 0);
    con.write(0, 1, "lost", 7, 0);
    con.write(26, 1, "lost", 7, 0);
    con.put(5, 81, cellOf('!', 7, 0));
    con.put(5, 0, cellOf('!', 7, 0));
    // Only rows 24 and 25 and columns 79 and 80 of this rectangle exist, so four cells are filled.
    con.fill(24, 79, 30, 90, cellOf('#', 1, 1));
    EXPECT_EQ(con.rowText(0, 1).substr(77), "ABC");
    EXPECT_EQ(line(con, 0, 2), "Z");
    EXPECT_EQ(line(con, 0, 5), "");
    EXPECT_EQ(con.rowText(0, 24).substr(78), "##");
    EXPECT_EQ(con.rowText(0, 25).substr(78), "##");
    EXPECT_EQ(line(con, 0, 23), "");
    // Drawing outside is ignored, but reading a cell there throws, since there is no cell to
    // return.
    EXPECT_THROW(con.cell(0, 1), std::out_of_range);
    EXPECT_THROW(con.cell(1, 81), std::out_of_range);
}

TEST(ConsoleDrawing, ClearFillsThePageAndHomesTheCursor) {
    VirtualConsole con;
    con.setCursor(12, 40);
    con.write(3, 3, "old", 7, 0);
    con.clear(cellOf(' ', 4, 7));
    // A blank page still gives one line end for each of its 25 rows.
    EXPECT_EQ(con.pageText(0), std::string(25, '\n'));
    EXPECT_EQ(con.cell(25, 80), cellOf(' ', 4, 7));
    EXPECT_EQ(con.cursorRow(), 1);
    EXPECT_EQ(con.cursorCol(), 1);
}

TEST(ConsoleDrawing, PageTextTrimsTrailingBlanksAndNulCells) {
    VirtualConsole con;
    con.write(1, 1, "a  b   ", 7, 0);
    // The NUL in column 5 counts as blank when the row is trimmed, so row 2 comes out empty.
    con.put(2, 5, cellOf('\0', 7, 0));
    con.write(3, 2, "c", 7, 0);
    std::string want = "a  b\n\n c\n" + std::string(22, '\n');
    EXPECT_EQ(con.pageText(0), want);
}

TEST(ConsoleType, WrapsAtColumn80AndFollowsLineEnds) {
    VirtualConsole con;
    con.setCursor(1, 76);
    // Starting in column 76, five digits fit up to column 80 and the other five go to the next
    // row.
    con.type("0123456789", 7, 0);
    EXPECT_EQ(con.rowText(0, 1).substr(75), "01234");
    EXPECT_EQ(line(con, 0, 2), "56789");
    // A bare line feed also returns to column 1, so "last" starts at the left of row 4. A bare
    // carriage return stays in the row, and the L then overwrites the small l, leaving the cursor
    // in column 2.
    con.type("\r\nnext\nlast\rL", 7, 0);
    EXPECT_EQ(line(con, 0, 3), "next");
    EXPECT_EQ(line(con, 0, 4), "Last");
    EXPECT_EQ(con.cursorRow(), 4);
    EXPECT_EQ(con.cursorCol(), 2);
}

TEST(ConsoleType, ALineOfExactly80FollowedByALineEndIsOneLine) {
    VirtualConsole con;
    // Filling column 80 must not use up a row by itself: if it did, the line end would move down a
    // second time and "after" would land in row 3.
    con.type(std::string(80, '=') + "\r\n", 7, 0);
    con.type("after", 7, 0);
    EXPECT_EQ(line(con, 0, 1), std::string(80, '='));
    EXPECT_EQ(line(con, 0, 2), "after");
}

TEST(ConsoleType, BelSoundsTheBeepAndPrintsNothing) {
    VirtualConsole con;
    con.type("a\ab", 7, 0);
    EXPECT_EQ(line(con, 0, 1), "ab");
    EXPECT_EQ(con.tones(), (std::vector<VirtualConsole::Tone>{{100, kTickMs}}));
}

TEST(ConsoleType, TheScrollRegionScrollsAndTheRowsAboveStay) {
    VirtualConsole con;
    con.fill(1, 1, 1, 80, cellOf('\xDE', 4, 0));
    // Setting the region also moves the cursor to its top row, so the output below starts in row
    // 2.
    con.setScrollRegion(2, 25);
    EXPECT_EQ(con.cursorRow(), 2);
    for (int i = 1; i <= 26; ++i) {
        con.type("line " + std::to_string(i) + "\r\n", 7, 0);
    }
    con.type("prompt? ", 14, 0);
    EXPECT_EQ(con.rowText(0, 1), std::string(80, '\xDE'));
    EXPECT_EQ(con.cell(1, 1).fg, 4);
    // 26 lines and a prompt in 24 rows: lines 1 to 3 have scrolled away.
    EXPECT_EQ(line(con, 0, 2), "line 4");
    EXPECT_EQ(line(con, 0, 24), "line 26");
    EXPECT_EQ(line(con, 0, 25), "prompt?");
    EXPECT_EQ(con.cursorRow(), 25);
    // The prompt is eight characters with its final blank, so the cursor stands in column 9,
    // although the trimmed row shows only seven.
    EXPECT_EQ(con.cursorCol(), 9);
}

TEST(ConsoleType, RowsScrolledInAreBlanksInTheOutputColours) {
    VirtualConsole con;
    con.clear(cellOf(' ', 7, 1));
    con.setScrollRegion(20, 22);
    // Three rows take a, b and c; the third line feed scrolls the region by one, which drops a and
    // gives d a fresh row in the colours passed to type, not those of the cleared page.
    con.type("a\nb\nc\nd", 15, 4);
    EXPECT_EQ(line(con, 0, 20), "b");
    EXPECT_EQ(line(con, 0, 22), "d");
    EXPECT_EQ(con.cell(22, 2), cellOf(' ', 15, 4));  // scrolled in
    EXPECT_EQ(con.cell(23, 1), cellOf(' ', 7, 1));   // below the region: untouched
    EXPECT_EQ(con.cell(19, 1), cellOf(' ', 7, 1));   // above the region: untouched
}

TEST(ConsoleType, ScrollUpMovesOnlyTheRegion) {
    VirtualConsole con;
    for (int r = 1; r <= 25; ++r) {
        con.write(r, 1, std::to_string(r), 7, 0);
    }
    con.setScrollRegion(5, 8);
    // Rows 5 to 8 hold their own numbers, so after two steps 7 and 8 stand in rows 5 and 6, and
    // rows 7 and 8 are blank.
    con.scrollUp(2);
    EXPECT_EQ(line(con, 0, 4), "4");
    EXPECT_EQ(line(con, 0, 5), "7");
    EXPECT_EQ(line(con, 0, 6), "8");
    EXPECT_EQ(line(con, 0, 7), "");
    EXPECT_EQ(line(con, 0, 8), "");
    EXPECT_EQ(line(con, 0, 9), "9");
    // A count above the four rows of the region blanks it and still leaves row 9 alone.
    con.scrollUp(10);
    EXPECT_EQ(line(con, 0, 5), "");
    EXPECT_EQ(line(con, 0, 9), "9");
}

TEST(ConsoleType, BadScrollRegionsAreRefused) {
    VirtualConsole con;
    EXPECT_THROW(con.setScrollRegion(0, 25), std::invalid_argument);
    EXPECT_THROW(con.setScrollRegion(2, 26), std::invalid_argument);
    EXPECT_THROW(con.setScrollRegion(10, 9), std::invalid_argument);
}

TEST(ConsoleCursor, PositionIsClampedAndShapeAndVisibilityKept) {
    VirtualConsole con;
    EXPECT_EQ(con.cursorRow(), 1);
    EXPECT_TRUE(con.cursorVisible());
    EXPECT_EQ(con.cursorShape(), CursorShape::Underline);
    // Cursor positions are pulled to the nearest edge, row 30 to 25 and column 0 to 1, unlike page
    // numbers, which throw.
    con.setCursor(30, 0);
    EXPECT_EQ(con.cursorRow(), 25);
    EXPECT_EQ(con.cursorCol(), 1);
    con.setCursorShape(CursorShape::Block);
    con.showCursor(false);
    EXPECT_EQ(con.cursorShape(), CursorShape::Block);
    EXPECT_FALSE(con.cursorVisible());
}

TEST(VirtualInput, ScriptedKeysArriveInOrder) {
    VirtualConsole con;
    con.pushKeys({key::F10, key::alt('f')});
    con.pushText("Ab\r");
    con.pushKey(key::ShiftTab);
    std::vector<int> got;
    // The loop asks pending() first because waitKey without a time limit throws once the script is
    // empty.
    while (con.pending() > 0) {
        got.push_back(*con.waitKey());
    }
    // Alt+f arrives as 0x246, that is 0x200 plus 0x46, the code of the capital F.
    EXPECT_EQ(got, (std::vector<int>{key::F10, 0x246, 'A', 'b', key::Enter, key::ShiftTab}));
}

TEST(VirtualInput, ClicksComeAsTheTerminalGivesThem) {
    VirtualConsole con;
    con.pushClick(3, 4);
    con.pushDoubleClick(10, 20);
    using T = Event::Type;
    // One click is two events, button down and click. A double click is four: a full first click,
    // then another button down and the double click itself.
    const std::vector<std::tuple<T, int, int>> want = {
        {T::MouseDown, 3, 4}, {T::Click, 3, 4},       {T::MouseDown, 10, 20},
        {T::Click, 10, 20},   {T::MouseDown, 10, 20}, {T::DoubleClick, 10, 20}};
    for (const auto& [type, row, col] : want) {
        auto e = con.waitEvent(std::nullopt);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, type);
        EXPECT_EQ(e->row, row);
        EXPECT_EQ(e->col, col);
    }
    EXPECT_EQ(con.pending(), 0u);
}

TEST(VirtualInput, WaitKeyPassesOverMouseAndResizeEvents) {
    VirtualConsole con;
    con.pushClick(1, 1);
    con.pushEvent({Event::Type::Resize, 0, 0, 0});
    con.pushKey('y');
    EXPECT_EQ(con.waitKey(), 'y');
    // This click is consumed by the timed wait, which then finds no key and ends with nullopt.
    con.pushClick(1, 1);
    EXPECT_EQ(con.waitKey(4000ms), std::nullopt);
}

TEST(VirtualInput, ATimedWaitOnAnEmptyScriptLetsTheTimePass) {
    VirtualConsole con;
    EXPECT_EQ(con.waitEvent(4000ms), std::nullopt);
    EXPECT_EQ(con.waitKey(250ms), std::nullopt);
    // Both timed-out waits are added up: 4000 and 250 give 4250.
    EXPECT_EQ(con.waitedMs(), 4250);
    con.pushKey(27);
    EXPECT_EQ(con.waitKey(4000ms), 27);
    EXPECT_EQ(con.waitedMs(), 4250);  // a key ends the wait at once
}

TEST(VirtualInput, AProgramPollingForeverIsStopped) {
    VirtualConsole con;
    EXPECT_THROW(
        {
            for (;;) {
                // A timed wait on an empty script normally returns nullopt, which would keep this
                // loop going for ever; the console has to give up after a number of them.
                con.waitKey(1000ms);
            }
        },
        ScriptExhausted);
}

TEST(VirtualInput, WaitingOnAnExhaustedScriptThrowsWithTheScreen) {
    VirtualConsole con(2);
    // Shown and active page are both 1, so the screen text in the exception has to come from a
    // page other than the first.
    con.setVisualPage(1);
    con.setActivePage(1);
    con.write(12, 30, "Continue..(Y/n):", 4, 7);
    try {
        con.waitKey();
        FAIL() << "no ScriptExhausted";
    } catch (const ScriptExhausted& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("script has run out"), std::string::npos) << what;
        EXPECT_NE(what.find("Continue..(Y/n):"), std::string::npos) << what;
    }
}

TEST(VirtualInput, OnIdleMayFeedTheScript) {
    VirtualConsole con;
    int idles = 0;
    con.onIdle = [&] {
        if (++idles == 1) {
            // Only the first call pushes a key. waitKey looks at the script again after onIdle,
            // finds the key and returns it; the second wait gets nothing from its call and throws,
            // which makes two calls.
            con.pushKey('n');
        }
    };
    EXPECT_EQ(con.waitKey(), 'n');
    EXPECT_THROW(con.waitKey(), ScriptExhausted);
    EXPECT_EQ(idles, 2);
}

// A program on its own thread waits inside onIdle until the test has pushed the next keys.
TEST(VirtualInput, ATestThreadCanFeedAProgramThatWaitsInOnIdle) {
    VirtualConsole con;
    std::mutex m;
    std::condition_variable cv;
    bool idle = false;
    bool fed = false;
    con.onIdle = [&] {
        std::unique_lock lock(m);
        idle = true;
        cv.notify_all();
        // Waiting releases the mutex, so the test thread can take it and push keys while the
        // program thread stands still here. The two threads therefore do not use the console's
        // script at the same time.
        cv.wait(lock, [&] { return fed; });
        // Each flag is cleared by the side that waited for it; a flag left set would let the next
        // round pass without a new signal.
        fed = false;
    };
    std::vector<int> got;
    std::thread program([&] {
        for (int i = 0; i < 3; ++i) {
            got.push_back(*con.waitKey());
        }
    });
    // Two rounds serve three waits: the second pushes b and c together, so the third waitKey finds
    // c already queued and does not go idle.
    for (int round = 0; round < 2; ++round) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return idle; });
        idle = false;
        if (round == 0) {
            con.pushKey('a');
        } else {
            con.pushKeys({'b', 'c'});
        }
        fed = true;
        cv.notify_all();
    }
    // The join comes before the comparison because the program thread writes to the vector until
    // it ends.
    program.join();
    EXPECT_EQ(got, (std::vector<int>{'a', 'b', 'c'}));
}

TEST(VirtualOutput, TonesAreRecordedAndWaitsPresentTheScreen) {
    VirtualConsole con;
    con.beep();
    con.tone(500, 55);
    EXPECT_EQ(con.tones(), (std::vector<VirtualConsole::Tone>{{100, kTickMs}, {500, 55}}));
    con.clearTones();
    EXPECT_TRUE(con.tones().empty());
    const int before = con.presentCount();
    con.pushKey(13);
    con.waitKey();
    con.waitKey(10ms);
    // Each wait presents the screen once, both the one that finds a key at once and the one that
    // times out.
    EXPECT_EQ(con.presentCount(), before + 2);
}

TEST(ProgramConsole, IsTheOneSetAndIsForgottenWhenDestroyed) {
    setConsole(nullptr);
    EXPECT_THROW(console(), std::logic_error);
    {
        // The console's destructor has to withdraw its own registration; otherwise console() would
        // return a reference to a destroyed object after this block.
        VirtualConsole con;
        setConsole(&con);
        EXPECT_EQ(&console(), &con);
    }
    EXPECT_THROW(console(), std::logic_error);
}

}  // namespace
}  // namespace dos
