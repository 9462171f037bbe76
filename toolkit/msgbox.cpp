/*
 * Shows modal message and input boxes and keeps each on a stack that an observer can follow.
 * MsgBox and InputBox fill a Dialog, push it through a DialogScope, build a DialogWindow, give it
 * the same button list through setAnswers and run it with ShowModal. A button's Click stores its
 * answer and hides the window; the caller then writes the outcome into the stacked Dialog before
 * close() reports it. The scope pops the entry at the end, so nested dialogs finish innermost
 * first.
 */
#include "toolkit/msgbox.h"
#include "dos/basic.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/textbox.h"
#include "toolkit/textwrap.h"

namespace tk {

namespace {

// State shared by all dialogs: the last element of open is the innermost dialog, and shown rises
// by one per dialog, so ids start at 1.
struct Dialogs {
    DialogObserver observer;
    int shown = 0;
    std::vector<Dialog> open;
};

Dialogs& dialogs() {
    static Dialogs d;
    return d;
}

// Keeps the dialog on the open stack while it is shown, and tells the observer.
class DialogScope {
  public:
    explicit DialogScope(Dialog d) {
        d.id = ++dialogs().shown;
        dialogs().open.push_back(std::move(d));
        // The push comes first so that openDialog() already finds this dialog when the observer
        // runs.
        if (dialogs().observer.opened) {
            dialogs().observer.opened(dialogs().open.back());
        }
    }
    // Popping in the destructor removes the entry even when ShowModal throws.
    ~DialogScope() { dialogs().open.pop_back(); }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;
    Dialog& dialog() { return dialogs().open.back(); }
    // Call it once the result is filled in and before the scope ends: the entry is still on the
    // stack while the observer reads it.
    void close() {
        if (dialogs().observer.closed) {
            dialogs().observer.closed(dialogs().open.back());
        }
    }
};

struct ButtonSpec {
    const char* caption;
    int answer;
};

std::vector<ButtonSpec> buttonsOf(int set) {
    // Only the low three bits choose the set: 36 (32 + 4) gives Yes and No, while 0, 6 and 7 give
    // OK alone. The order is also the tab order, and Cancel must stay last because MsgBox looks
    // for it with back().
    switch (set & 7) {
        case MbOkCancel:
            return {{"&OK", IdOk}, {"&Cancel", IdCancel}};
        case MbAbortRetryIgnore:
            return {{"&Abort", IdAbort}, {"&Retry", IdRetry}, {"&Ignore", IdIgnore}};
        case MbYesNoCancel:
            return {{"&Yes", IdYes}, {"&No", IdNo}, {"&Cancel", IdCancel}};
        case MbYesNo:
            return {{"&Yes", IdYes}, {"&No", IdNo}};
        case MbRetryCancel:
            return {{"&Retry", IdRetry}, {"&Cancel", IdCancel}};
        default:
            return {{"&OK", IdOk}};
    }
}

constexpr int kMaxText = 70;  // widest text line inside the box

// A centred modal window of text lines, an optional edit line and a row of buttons.
class DialogWindow : public Form {
  public:
    DialogWindow(std::string_view text, std::string_view title,
                 const std::vector<ButtonSpec>& choices, const std::string* editText)
        : Form("MsgBox", std::string(title), {0, 0, 5, 20}) {
        std::vector<std::string> lines;
        for (const auto& l : splitLines(text)) {
            for (auto& w : wrapLines(l, kMaxText)) {
                lines.push_back(w);
            }
        }
        int buttonsWidth = 0;
        for (const auto& s : choices) {
            // A button is its caption plus 4 cells, followed by a gap of 2; the last gap is taken
            // off after the loop. OK and Cancel give (2 + 4 + 2) + (6 + 4 + 2) - 2 = 18.
            buttonsWidth += static_cast<int>(captionLength(s.caption)) + 4 + 2;
        }
        buttonsWidth -= 2;
        int textWidth = 0;
        for (const auto& l : lines) {
            textWidth = std::max(textWidth, static_cast<int>(l.size()));
        }
        int inner = std::max({textWidth, buttonsWidth, static_cast<int>(title.size()) + 2,
                              editText ? 40 : 0}) +
                    4;
        inner = std::min(inner, 78);
        // A blank row, the text, a blank row, [the edit line and a blank row,] the buttons and
        // a blank row.
        int rows = static_cast<int>(lines.size()) + 4 + (editText ? 2 : 0);
        int width = inner + 2, height = rows + 2;
        // One 20-letter line over OK and Cancel with no title has inner 24 and rows 5, so the
        // window is 26 wide and 7 high, at row 9, column 27.
        Move((25 - height) / 2, (80 - width) / 2, height, width);
        int row = 1;
        for (const auto& l : lines) {
            labels_.push_back(std::make_unique<Label>(
                *this, "Label",
                Design{.top = row++, .left = 2, .height = 1, .width = inner - 4, .caption = l}));
        }
        // row: the blank row after the text.
        if (editText) {
            edit_ = std::make_unique<TextBox>(*this, "Text1",
                                              Design{.top = row + 1,
                                                     .left = 2,
                                                     .height = 1,
                                                     .width = inner - 4,
                                                     .caption = *editText,
                                                     .tabIndex = 0});
            edit_->SelectAll();
            row += 2;
        }
        const int buttonRow = row + 1;
        int at = (inner - buttonsWidth) / 2;
        for (const auto& s : choices) {
            int w = static_cast<int>(captionLength(s.caption)) + 4;
            auto b = std::make_unique<CommandButton>(
                *this, "Button",
                Design{.top = buttonRow,
                       .left = at,
                       .height = 1,
                       .width = w,
                       .caption = s.caption,
                       .tabIndex = static_cast<int>(buttons_.size()) + 1});
            int answer = s.answer;
            // The lambda copies answer, which is local to this loop pass, and stores it before
            // Hide() so that it is set when ShowModal returns.
            b->Click = [this, answer] {
                answer_ = answer;
                Hide();
            };
            letters_.push_back({accessKeyOf(s.caption), b.get()});
            buttons_.push_back(std::move(b));
            at += w + 2;
        }
        KeyPreview = true;
        KeyPress = [this](int& k) { onKey(k); };
    }

    int answer() const { return answer_; }
    std::string text() const { return edit_ ? edit_->Text() : std::string(); }
    CommandButton* button(int answer) {
        // Matches by position: button i answers choices_[i]. setAnswers must therefore get the
        // constructor's list before the window is shown, or Esc finds no Cancel.
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (answers_(i) == answer) {
                return buttons_[i].get();
            }
        }
        return nullptr;
    }
    void setAnswers(const std::vector<ButtonSpec>& choices) { choices_ = choices; }

  private:
    int answers_(std::size_t i) const { return i < choices_.size() ? choices_[i].answer : 0; }

    void onKey(int& k) {
        if (k == dos::key::Esc) {
            k = 0;
            // Esc is used up in any case: a Yes and No box has neither a Cancel nor a single
            // button, so there it does nothing.
            if (CommandButton* b = button(IdCancel)) {
                b->press();
            } else if (buttons_.size() == 1) {
                buttons_[0]->press();
            }
            return;
        }
        if (edit_) {
            if (k == dos::key::Enter && edit_->HasFocus()) {
                k = 0;
                buttons_[0]->press();
            }
            return;  // letters are typed into the edit line
        }
        if (k > 32 && k < 128) {
            // Access letters are stored in upper case, so y and Y both press Yes; the first button
            // with the letter wins.
            char letter = dos::basic::upper(static_cast<char>(k));
            for (auto& [key, b] : letters_) {
                if (key == letter) {
                    k = 0;
                    b->press();
                    return;
                }
            }
        }
    }

    std::vector<std::unique_ptr<Label>> labels_;
    std::unique_ptr<TextBox> edit_;
    std::vector<std::unique_ptr<CommandButton>> buttons_;
    std::vector<std::pair<char, CommandButton*>> letters_;
    std::vector<ButtonSpec> choices_;
    int answer_ = 0;
};

}  // namespace

namespace detail {
void resetDialogs() {
    dialogs().open.clear();
}
}  // namespace detail

int MsgBox(std::string_view text, int buttons, std::string_view title) {
    Dialog d;
    d.kind = Dialog::Kind::Message;
    d.text = std::string(text);
    d.buttons = buttons;
    d.title = std::string(title);
    DialogScope scope(std::move(d));
    auto choices = buttonsOf(buttons);
    DialogWindow w(text, title, choices, nullptr);
    w.setAnswers(choices);
    w.ShowModal();
    int answer = w.answer();
    // Zero means that no button was pressed. Cancel is last in each set that has it, so back()
    // finds it; a set without it gives its first answer, such as Yes for MbYesNo.
    if (answer == 0) {
        // The program is ending: Cancel where there is one, else the only button.
        answer = choices.back().answer == IdCancel ? IdCancel : choices.front().answer;
    }
    scope.dialog().result = answer;
    scope.close();
    return answer;
}

std::string InputBox(std::string_view prompt, std::string_view title,
                     std::string_view defaultText) {
    Dialog d;
    d.kind = Dialog::Kind::Input;
    d.text = std::string(prompt);
    d.title = std::string(title);
    d.defaultText = std::string(defaultText);
    DialogScope scope(std::move(d));
    std::vector<ButtonSpec> choices{{"OK", IdOk}, {"Cancel", IdCancel}};
    std::string initial(defaultText);
    DialogWindow w(prompt, title, choices, &initial);
    w.setAnswers(choices);
    w.ShowModal();
    // Any answer but OK, including the 0 of a window that ended without a button, counts as
    // cancelled and returns an empty text.
    bool ok = w.answer() == IdOk;
    std::string answer = ok ? w.text() : std::string();
    scope.dialog().result = ok ? IdOk : IdCancel;
    scope.dialog().answer = answer;
    scope.dialog().cancelled = !ok;
    scope.close();
    return answer;
}

void setDialogObserver(DialogObserver observer) {
    dialogs().observer = std::move(observer);
}

std::optional<Dialog> openDialog() {
    if (dialogs().open.empty()) {
        return std::nullopt;
    }
    return dialogs().open.back();
}

}  // namespace tk
