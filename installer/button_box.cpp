/*
 * Builds a framed message box on page 1 while page 0 stays in view, then shows it, waits for a
 * key, plays the press of the chosen button and goes back to page 0. Both looks of a button come
 * from DrawButton, which Raised and Pressed call with their own colours. Nothing is drawn on page
 * 0, so switching back is enough to remove the box.
 */
#include "installer/button_box.h"

#include <string>

#include "dos/basic.h"
#include "dos/console.h"
#include "installer/screen.h"

namespace placo {

namespace {

// The widths 40 and 39 in ShowButtonBox follow from these edges, so they must change together.
constexpr int kBoxLeft = 20;
constexpr int kBoxRight = 60;

constexpr int kRaisedFace = 8, kRaisedCaption = 7, kRaisedShadow = 8;
constexpr int kPressedFace = 7, kPressedCaption = 14, kPressedShadow = 0;

constexpr int kYesCol = 30, kNoCol = 43, kOkCol = 37;

void DrawFace(int row, int col, std::string_view caption, int face, int captionColour) {
    // The 4 extra columns are two end glyphs and two blanks: "OK?" makes a face 7 wide.
    int w = static_cast<int>(caption.size()) + 4;
    std::string form;
    form += '\x11';
    form += ' ';
    form += caption;
    form += ' ';
    form += '\x10';
    Repeat(row, col, 219, w, face, captionColour);
    Print(row, col, form, captionColour, face);
}

void Raised(int row, int col, std::string_view caption, int surface) {
    DrawButton(row, col, caption, surface, kRaisedFace, kRaisedCaption, kRaisedShadow,
               ButtonState::Raised);
}

void Pressed(int row, int col, std::string_view caption, int surface) {
    DrawButton(row, col, caption, surface, kPressedFace, kPressedCaption, kPressedShadow,
               ButtonState::Pressed);
}

}  // namespace

void DrawButton(int row, int col, std::string_view caption, int surface, int face,
                int captionColour, int shadow, ButtonState state, PressPause pause) {
    int w = static_cast<int>(caption.size()) + 4;
    if (state != ButtonState::Pressed) {
        // The shadow lies one column to the right: for "OK?" at column 37 it covers 38 to 44 below
        // the face, plus column 44 beside it.
        Repeat(row + 1, col + 1, 223, w, shadow, surface);
        Put(row, col + w, 220, shadow, surface);
        DrawFace(row, col, caption, face, captionColour);
        if (state == ButtonState::Raised) {
            return;
        }
    }
    // Wipes the face and the shadow in the surface colour first; otherwise column col would keep a
    // strip of the raised face once the pressed one is drawn from col + 1.
    Repeat(row, col, 219, w + 1, surface, surface);
    Repeat(row + 1, col + 1, 219, w, surface, surface);
    DrawFace(row, col + 1, caption, face, captionColour);
    if (pause == PressPause::Pause) {
        Pause(150);
    }
}

char ShowButtonBox(const BoxLines& lines, int top, int bottom, int textColour, int background,
                   int shadowColour, ButtonKind kind, BoxShadow shadow) {
    dos::Console& con = dos::console();
    Tone(150);
    // The copy must come before the drawing, so that the box lies over the current screen.
    con.copyPage(0, 1);
    con.setActivePage(1);

    for (int row = top; row <= bottom; ++row) {
        Blank(row, kBoxLeft, 40, textColour, background);
        Put(row, kBoxLeft, 179, textColour, background);
        Put(row, kBoxRight, 179, textColour, background);
    }
    Repeat(top - 1, kBoxLeft + 1, 196, 39, textColour, background);
    Repeat(bottom + 1, kBoxLeft + 1, 196, 39, textColour, background);
    Put(top - 1, kBoxLeft, 218, textColour, background);
    Put(bottom + 1, kBoxLeft, 192, textColour, background);
    Put(top - 1, kBoxRight, 191, textColour, background);
    Put(bottom + 1, kBoxRight, 217, textColour, background);

    if (shadow == BoxShadow::Drawn) {
        for (int row = top; row <= bottom + 2; ++row) {
            Repeat(row, kBoxRight + 1, 219, 2, shadowColour, background);
        }
        Repeat(bottom + 2, kBoxLeft + 2, 219, 40, shadowColour, background);
    }

    // Rows are not checked against bottom, where the buttons go, so callers keep their text above
    // it.
    for (int k = 0; k < 10; ++k) {
        const std::string& line = lines[static_cast<std::size_t>(k)];
        if (line.empty()) {
            continue;
        }
        // Centred on the 80-column screen: 25 characters give 27.5, rounded to column 28.
        double centre = dos::basic::roundHalfEven((80.0 - static_cast<double>(line.size())) / 2.0);
        Print(top + k, static_cast<int>(centre), line, textColour, background);
    }

    // Drawn after the frame because the button shadows fall on its bottom line.
    if (kind == ButtonKind::YesNo) {
        Raised(bottom, kYesCol, "[Y]es", background);
        Raised(bottom, kNoCol, "[N]o", background);
    } else {
        Raised(bottom, kOkCol, "OK?", background);
    }
    con.setVisualPage(1);

    char answer = ' ';
    while (answer == ' ') {
        int key = UpperKey(WaitKey());
        if (key == dos::key::Enter || key == 'Y') {
            answer = 'Y';
        } else if (key == 'N') {
            answer = 'N';
        }
    }

    if (kind == ButtonKind::YesNo) {
        int col = answer == 'Y' ? kYesCol : kNoCol;
        std::string_view caption = answer == 'Y' ? "[Y]es" : "[N]o";
        Pressed(bottom, col, caption, background);
        Raised(bottom, col, caption, background);
    } else {
        // N also ends the wait here, hence the fixed answer below.
        Pressed(bottom, kOkCol, "OK?", background);
        Raised(bottom, kOkCol, "OK?", background);
        answer = 'Y';
    }

    con.setVisualPage(0);
    con.setActivePage(0);
    return answer;
}

}  // namespace placo
