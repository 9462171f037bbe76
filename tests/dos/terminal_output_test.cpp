// What the terminal console sends for a screen update: only the changed cells, the cursor
// moved only where the next cell is not where it stands, colours and attributes only when
// they differ from the terminal's current ones.
#include <gtest/gtest.h>

#include <vector>

#include "dos/console.h"
#include "dos/terminal_output.h"

namespace dos::terminal {
namespace {

// The terminfo strings of xterm-256color.
Capabilities xterm() {
    Capabilities c;
    c.sgr0 = "\33(B\33[m";
    c.bold = "\33[1m";
    c.blink = "\33[5m";
    c.reverse = "\33[7m";
    c.smacs = "\33(0";
    c.rmacs = "\33(B";
    // The string picks a form by colour number: below 8 it sends 30 + n, below 16 it sends 90 + (n
    // - 8), above that the indexed form. Colour 15 thus gives "\33[97m".
    c.setaf = "\33[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    c.setab = "\33[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    // The %i adds 1 to both parameters, so the writer passes positions that count from 0.
    c.cup = "\33[%i%p1%d;%p2%dH";
    c.cuf = "\33[%p1%dC";
    c.cub = "\33[%p1%dD";
    c.hpa = "\33[%i%p1%dG";
    c.cub1 = "\b";
    return c;
}

// An old terminal: colours by setf/setb, no column or relative moves.
Capabilities oldTerminal() {
    // The members not set here, such as setaf, hpa, cuf and cub1, stay at their defaults, which
    // makes the writer fall back to setf, setb and cup. The <f..> and <b..> forms are plain
    // markers that are easy to read in the expected output.
    Capabilities c;
    c.sgr0 = "\33[0m";
    c.bold = "\33[1m";
    c.reverse = "\33[7m";
    c.setf = "<f%p1%d>";
    c.setb = "<b%p1%d>";
    c.cup = "\33[%i%p1%d;%p2%dH";
    return c;
}

using Cells = std::vector<Cell>;

Cells blankScreen(Cell c = {}) {
    return Cells(Console::kRows * Console::kCols, c);
}

void put(Cells& cells, int row, int col, std::string_view text, Cell look) {
    for (char ch : text) {
        look.ch = static_cast<std::uint8_t>(ch);
        // Row and column count from 1: row 7, column 20 is index 6 * 80 + 19 = 499. Nothing is
        // clipped, so text that passes column 80 runs on into the next row, and callers must stay
        // within the screen.
        cells[static_cast<std::size_t>((row - 1) * Console::kCols + col - 1)] = look;
        ++col;
    }
}

// A screen, a writer that has painted it, and what each later change sends.
struct Screen {
    explicit Screen(Capabilities caps = xterm(), Palette palette = Palette::Sixteen, int atTop = 0,
                    int atLeft = 0, int columns = Console::kCols)
        : writer(std::move(caps), palette, columns), top(atTop), left(atLeft) {
        // The full paint brings the terminal to a known state, with its pen at the default cell's
        // colours, and take() throws that output away. Later updates then return just what a
        // change costs, and a change in default colours sends no colour codes.
        writer.paint(shown, page, true, top, left, glyphs);
        writer.take();
    }
    std::string update() {
        writer.paint(shown, page, false, top, left, glyphs);
        return writer.take();
    }
    // An update with the cursor shown at row, col after it.
    std::string update(int row, int col) {
        writer.paint(shown, page, false, top, left, glyphs);
        // moveTo wants a screen position from 0, so the design's offset is added and the 1-based
        // cell reduced by one.
        writer.moveTo(top + row - 1, left + col - 1);
        return writer.take();
    }
    ScreenWriter writer;
    Cells shown = blankScreen();
    Cells page = blankScreen();
    GlyphTable glyphs = utf8Glyphs();
    int top, left;
};

const Cell kField{' ', 15, 1, false};  // bright white on blue, as an edit box
const Cell kLabel{' ', 0, 7, false};   // black on light grey

// The steps build on one another, since the writer remembers cursor and pen between updates.
// Colours are stored in PC order and sent in ANSI order, where red and blue change places:
// background 1, blue, goes out as 44. At Backspace the cursor stands in column 23, so it steps
// back, writes the blank, and steps back again to column 22.
TEST(TerminalOutput, TypingSendsTheGlyphAlone) {
    Screen s;
    put(s.page, 7, 20, "1", kField);
    EXPECT_EQ(s.update(), "\33[7;20H\33[97m\33[44m1") << "the first key: move and colours";
    put(s.page, 7, 21, "2", kField);
    EXPECT_EQ(s.update(), "2") << "the next key: the cursor and the pen stand where they are";
    put(s.page, 7, 22, "3", kField);
    EXPECT_EQ(s.update(7, 23), "3") << "the cursor shown after the text";
    put(s.page, 7, 22, " ", kField);
    EXPECT_EQ(s.update(7, 22), "\b \b") << "Backspace";
    EXPECT_EQ(s.update(), "") << "nothing changed, nothing sent";
}

TEST(TerminalOutput, PenChangesOnlyWhenTheCellsDiffer) {
    struct Case {
        const char* name;
        Cell look;
        const char* want;  // after a black-on-grey label at row 3
    };
    const Case cases[] = {
        {"the same pen", kLabel, "B"},
        {"another foreground", {' ', 4, 7, false}, "\33[31mB"},
        {"another background", {' ', 0, 3, false}, "\33[46mB"},
        {"both", {' ', 14, 1, false}, "\33[93m\33[44mB"},
        {"blinking on", {' ', 0, 7, true}, "\33[5mB"},
    };
    for (const Case& c : cases) {
        Screen s;
        put(s.page, 3, 1, "A", kLabel);
        // This output is dropped on purpose. It leaves the cursor in column 2 and the pen black on
        // grey, so the next update shows the pen change alone.
        s.update();
        put(s.page, 3, 2, "B", c.look);
        EXPECT_EQ(s.update(), c.want) << c.name;
    }
}

// Blinking is ended with sgr0, which also clears the colours. Both have to be sent again, even
// though neither differs from the previous cell.
TEST(TerminalOutput, AnAttributeTurnedOffResetsAndSetsTheColoursAgain) {
    Screen s;
    put(s.page, 3, 1, "A", {' ', 0, 7, true});
    s.update();
    put(s.page, 3, 2, "B", kLabel);
    EXPECT_EQ(s.update(), "\33(B\33[m\33[30m\33[47mB");
}

TEST(TerminalOutput, ThePaletteDecidesBrightColours) {
    struct Case {
        const char* name;
        Palette palette;
        Capabilities caps;
        Cell look;
        const char* want;
    };
    const Case cases[] = {
        {"16 colours: bright background",
         Palette::Sixteen,
         xterm(),
         {' ', 15, 12, false},
         "\33[1;1H\33(B\33[m\33[97m\33[101mX"},
        {"8 colours: bold for a bright foreground",
         Palette::Eight,
         xterm(),
         {' ', 14, 1, false},
         "\33[1;1H\33(B\33[m\33[1m\33[33m\33[44mX"},
        {"8 colours: a bright background is the dark one",
         Palette::Eight,
         xterm(),
         {' ', 0, 12, false},
         "\33[1;1H\33(B\33[m\33[30m\33[41mX"},
        {"no colours: reverse for a background",
         Palette::None,
         xterm(),
         {' ', 15, 1, false},
         "\33[1;1H\33(B\33[m\33[1m\33[7mX"},
        {"setf and setb number the colours as the PC",
         Palette::Eight,
         oldTerminal(),
         {' ', 4, 1, false},
         "\33[1;1H\33[0m<f4><b1>X"},
    };
    for (const Case& c : cases) {
        // A new writer knows neither cursor nor pen, so the expected strings open with a position
        // and a reset.
        ScreenWriter w(c.caps, c.palette, Console::kCols);
        Cells shown = blankScreen();
        Cells page = blankScreen();
        put(page, 1, 1, "X", c.look);
        w.paint(shown, page, false, 0, 0, utf8Glyphs());
        EXPECT_EQ(w.take(), c.want) << c.name;
        // The shown cells take the page's own values, even where the palette could only come near
        // them. Otherwise such a cell would count as changed at the next update.
        EXPECT_EQ(shown, page) << c.name;
    }
}

// After the "A" the cursor stands in column 11. Going to column 13 costs two blanks, which is
// shorter than an escape sequence and possible because the cells between are blank in the current
// pen. Column 9 takes two backspaces, while columns 30 and 3 are far enough away for a column move
// to be shorter.
TEST(TerminalOutput, TheCursorMovesTheShortestWay) {
    struct Case {
        const char* name;
        int col;  // of the second change on row 5, after one at column 10
        const char* want;
    };
    const Case cases[] = {
        {"the next cell", 11, "B"},
        {"over two unchanged cells: written again", 13, "  B"},
        {"further: to the column", 30, "\33[30GB"},
        {"back along the row: the column", 3, "\33[3GB"},
        {"two back", 9, "\b\bB"},
    };
    for (const Case& c : cases) {
        Screen s;
        put(s.page, 5, 10, "A", {});
        s.update();
        put(s.page, 5, c.col, "B", {});
        EXPECT_EQ(s.update(), c.want) << c.name;
    }
    Screen old(oldTerminal(), Palette::Eight);
    put(old.page, 5, 10, "A", {});
    old.update();
    put(old.page, 5, 30, "B", {});
    EXPECT_EQ(old.update(), "\33[5;30HB") << "without relative moves: the position";
}

// In terminfo strings $<...> asks for a delay and is not text for the terminal, so it has to be
// cut out, with or without the slash. The \17 before it is a real control character and stays.
TEST(TerminalOutput, PaddingIsNotSent) {
    Capabilities vt100 = oldTerminal();
    vt100.sgr0 = "\33[m\17$<2>";
    vt100.cup = "\33[%i%p1%d;%p2%dH$<5>";
    vt100.bold = "\33[1m$<2/>";
    ScreenWriter w(vt100, Palette::None, Console::kCols);
    Cells shown = blankScreen();
    Cells page = blankScreen();
    put(page, 2, 3, "X", {' ', 15, 0, false});
    w.paint(shown, page, false, 0, 0, utf8Glyphs());
    EXPECT_EQ(w.take(), "\33[2;3H\33[m\17\33[1mX");
}

TEST(TerminalOutput, TheDesignCentredInALargerWindow) {
    Screen s(xterm(), Palette::Sixteen, 2, 10, 100);
    put(s.page, 1, 1, "A", {});
    EXPECT_EQ(s.update(), "\33[3;11HA");
}

// Terminals differ in where the cursor stands after column 80 is written: some wrap at once,
// others wait for the next character. The writer therefore treats the position as unknown and
// sends a full one.
TEST(TerminalOutput, AfterTheLastColumnTheCursorIsPlacedAgain) {
    Screen s;
    put(s.page, 4, 80, "A", {});
    put(s.page, 5, 1, "B", {});
    EXPECT_EQ(s.update(), "\33[4;80HA\33[5;1HB");
}

TEST(TerminalOutput, TheLastCellIsLeftWhereWritingItWouldScroll) {
    for (bool scrolls : {false, true}) {
        Capabilities caps = xterm();
        caps.cornerScrolls = scrolls;
        Screen s(caps);
        // The corner rule needs the window's height too, and the constructor passes just the
        // width. At 25 by 80 the design's last cell is the window's corner.
        s.writer.setSize(Console::kRows, Console::kCols);
        put(s.page, 25, 79, "AB", {});
        EXPECT_EQ(s.update(), scrolls ? "\33[25;79HA" : "\33[25;79HAB") << scrolls;
    }
}

TEST(TerminalOutput, AFullPaintSendsEveryCellFromAnUnknownState) {
    ScreenWriter w(xterm(), Palette::Sixteen, Console::kCols);
    Cells shown = blankScreen({'x', 1, 2, false});
    Cells page = blankScreen();
    w.paint(shown, page, true, 0, 0, utf8Glyphs());
    const std::string out = w.take();
    // The opening is 22 bytes: 6 for the position, 6 for the reset and 5 for each colour. As rfind
    // starts at 0, it matches at the very beginning or not at all.
    EXPECT_EQ(out.rfind("\33[1;1H\33(B\33[m\33[37m\33[40m", 0), 0U) << out.substr(0, 40);
    // Each row: its position ("\33[2;1H" to "\33[25;1H"), then its 80 cells.
    EXPECT_EQ(out.size(), 22U + 80 * 25 + 6 * 8 + 7 * 16);
    EXPECT_EQ(shown, page);
}

// The character set is a state like the pen: two line glyphs in a row share one smacs, and rmacs
// comes before the next ordinary glyph.
TEST(TerminalOutput, LineDrawingGlyphsSwitchTheCharacterSet) {
    GlyphTable glyphs = utf8Glyphs();
    glyphs[196] = {"q", true, 1};
    ScreenWriter w(xterm(), Palette::Sixteen, Console::kCols);
    Cells shown = blankScreen();
    Cells page = blankScreen();
    put(page, 1, 1, "-\xC4\xC4-", {});
    w.paint(shown, page, false, 0, 0, glyphs);
    EXPECT_EQ(w.take(), "\33[1;1H\33(B\33[m\33[37m\33[40m-\33(0qq\33(B-");
}

// A blank shows just its background, so the cell's foreground 1 is sent as background 44 and its
// 15 as foreground 97. The "A" with the same look needs them the normal way round, hence 34 and
// 107 before it.
TEST(TerminalOutput, ASolidGlyphIsABlankInTheForegroundColour) {
    GlyphTable glyphs = utf8Glyphs();
    glyphs[219] = {" ", false, 1, true};
    ScreenWriter w(xterm(), Palette::Sixteen, Console::kCols);
    Cells shown = blankScreen();
    Cells page = blankScreen();
    put(page, 1, 1, "\xDB\xDB", {' ', 1, 15, false});  // blue blocks on white
    put(page, 1, 3, "A", {' ', 1, 15, false});
    w.paint(shown, page, false, 0, 0, glyphs);
    EXPECT_EQ(w.take(), "\33[1;1H\33(B\33[m\33[97m\33[44m  \33[34m\33[107mA");
}

TEST(TerminalOutput, GlyphsAreUtf8) {
    const GlyphTable g = utf8Glyphs();
    EXPECT_EQ(g['A'].text, "A");
    EXPECT_EQ(g[0xC4].text, "\u2500");
    EXPECT_EQ(g[0xDB].text, "\u2588");
    EXPECT_EQ(g[0].text, " ");
}

}  // namespace
}  // namespace dos::terminal
