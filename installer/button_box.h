// The framed message box drawn over the screen, with one OK button or a Yes and a No button,
// and the push button it draws.
#pragma once

#include <string_view>

#include "installer/state.h"

namespace placo {

// Button kinds and the shadow switch of ShowButtonBox.
inline constexpr int kYesNoButtons = 1;
inline constexpr int kOkButton = 0;
inline constexpr int kWithShadow = 0;
inline constexpr int kNoShadow = 1;

// Draws one push button with its caption form (17, blank, caption, blank, 16) on the page being
// written. state 0: raised, with its shadow; 1: pressed, one column to the right; any other
// value draws it raised and then pressed. A pressed button is followed by a short pause unless
// noPause is set.
void DrawButton(int row, int col, std::string_view caption, int surface, int face,
                int captionColour, int shadow, int state, int noPause);

// Shows lines over the text rows top to bottom (columns 20 to 60, the frame one row above and
// below), waits for Y, N or Enter (= Y) and returns "Y" or "N" (always "Y" for a single OK
// button). Page 0 must be the page shown and written; the box is built on page 1 and page 0
// is shown again at the end, so the screen is as before.
char ShowButtonBox(const BoxLines& lines, int top, int bottom, int textColour, int background,
                   int shadowColour, int kind, int shadowSwitch);

}  // namespace placo
