// An edit box of one or more lines. Enabled false locks it: the text is shown, not editable,
// and the box takes no focus. Text longer than the box scrolls inside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/textwrap.h"

namespace tk {

class TextBox : public Control {
  public:
    TextBox(Form& form, std::string name, Design design);

    const std::string& Text() const { return text_; }
    // Replaces the text (cut to MaxLength); raises Change when it differs. The cursor goes to
    // the end of the text.
    void SetText(std::string text);

    // Several lines: Enter starts a new line ("\r\n" in Text), long lines wrap at blanks.
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool on) { multiLine_ = on; }
    // A single-line box drawn around the text (height 3 for one line of text).
    bool Border() const { return border_; }
    void SetBorder(bool on) { border_ = on; }
    // 0 = no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n) { maxLength_ = n; }
    // Cursor position in the text (0 = before the first character).
    int SelStart() const { return cursor_; }
    void SetSelStart(int pos);
    // Marks the whole text as selected: the next typed key replaces it (as in an input box).
    void SelectAll();

    std::function<void()> Change;

    void draw(Painter& p, bool focused) const override;
    bool key(int k) override;
    void click(int row, int col) override;
    std::string designCaption() const override { return text_; }
    int defaultForeColor() const override;
    int defaultBackColor() const override;

  private:
    Rect inner() const;  // text area relative to the control
    void edited();
    void keepCursorVisible();
    bool insert(std::string_view s);
    // The screen lines of a multi-line box: wrapped once for each text and width, kept until
    // either changes (a long help text is not wrapped again on every key and draw).
    const std::vector<TextLine>& wrappedLines(int width) const;
    void textChanged() { wrappedWidth_ = -1; }

    std::string text_;
    bool multiLine_ = false;
    bool border_ = false;
    int maxLength_ = 0;
    int cursor_ = 0;
    int scroll_ = 0;          // first shown column (one line) or first shown line (several lines)
    bool selectAll_ = false;  // the next typed key replaces the whole text
    mutable std::vector<TextLine> wrapped_;  // wrappedLines(wrappedWidth_) of text_
    mutable int wrappedWidth_ = -1;          // -1: not wrapped since the text changed
};

}  // namespace tk
