// The message box and the input box: modal windows drawn centred over the screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

// Button sets.
constexpr int MbOk = 0, MbOkCancel = 1, MbAbortRetryIgnore = 2, MbYesNoCancel = 3, MbYesNo = 4,
              MbRetryCancel = 5;
// Answers.
constexpr int IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7;

// Text lines are broken at CHR$(13) (and at CR LF or LF). Enter presses the focused button
// (the first one when the box opens), Tab and the arrows move between buttons, the first
// letter of a button presses it, Esc presses Cancel (in an OK box: OK); the mouse clicks the
// buttons. Returns the answer; while the program is ending returns Cancel (or the only button).
int MsgBox(std::string_view text, int buttons = MbOk, std::string_view title = "");

// Prompt (CHR$(13) breaks lines), title and default text; Enter or OK gives the text typed,
// Esc or Cancel gives "".
std::string InputBox(std::string_view prompt, std::string_view title = "",
                     std::string_view defaultText = "");

// What a dialog showed and how it was answered, for observers (the test harness).
struct Dialog {
    enum class Kind { Message, Input };
    int id = 0;  // counts the dialogs shown
    Kind kind = Kind::Message;
    std::string text;  // the message or the prompt, with its line breaks
    int buttons = 0;   // message boxes
    std::string title;
    std::string defaultText;  // input boxes
    int result = 0;           // message boxes: the answer
    std::string answer;       // input boxes: the text returned
    bool cancelled = false;   // input boxes: Esc or Cancel
};

// Called when a dialog opens and when it closes (with the answer filled in).
struct DialogObserver {
    std::function<void(const Dialog&)> opened;
    std::function<void(const Dialog&)> closed;
};
void setDialogObserver(DialogObserver observer);
// The dialog open now (the innermost one), if any.
std::optional<Dialog> openDialog();

}  // namespace tk
