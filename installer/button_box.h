// The framed message box drawn over the screen, with one OK button or a Yes and a No button,
// and the push button it draws.
#pragma once

#include <string_view>

#include "installer/state.h"

namespace placo {

// The buttons of a box: one OK button, or a Yes and a No button.
enum class ButtonKind { Ok, YesNo };
// Whether a box casts its drop shadow.
enum class BoxShadow { Drawn, None };
// How a push button is drawn: raised with its shadow, pressed (one column to the right), or
// raised and then pressed.
enum class ButtonState { Raised, Pressed, RaisedThenPressed };
// Whether a pressed button is followed by a short pause.
enum class PressPause { Pause, Skip };

// Draws one push button with its caption form (17, blank, caption, blank, 16) on the page being
// written.
void DrawButton(int row, int col, std::string_view caption, int surface, int face,
                int captionColour, int shadow, ButtonState state,
                PressPause pause = PressPause::Pause);

// Shows lines over the text rows top to bottom (columns 20 to 60, the frame one row above and
// below), waits for Y, N or Enter (= Y) and returns "Y" or "N" (always "Y" for a single OK
// button). Page 0 must be the page shown and written; the box is built on page 1 and page 0
// is shown again at the end, so the screen is as before.
char ShowButtonBox(const BoxLines& lines, int top, int bottom, int textColour, int background,
                   int shadowColour, ButtonKind kind, BoxShadow shadow);

}  // namespace placo
