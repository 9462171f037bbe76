// A list of lines, in order of addition or sorted. ListIndex is -1 when nothing is selected;
// setting it to a line raises Click. Arrows, PgUp, PgDn, Home, End and the mouse move the
// selection (each move raises Click); a double-click raises DblClick.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace tk {

class ListBox : public Control {
  public:
    ListBox(Form& form, std::string name, Design design);

    // A sorted list puts a new line before the first line that compares greater, letters
    // compared without regard to case, and so before an equal line.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }

    // index -1: at the end (or in its sorted place); otherwise before that line.
    void AddItem(std::string text, int index = -1);
    void RemoveItem(int index);  // out of range: no change
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    // The text of line i; "" when i is out of range.
    std::string List(int i) const;
    void SetList(int i, std::string text);
    int ListIndex() const { return index_; }
    // -1 clears the selection (no Click); a line index selects it and raises Click;
    // out of range: no change.
    void SetListIndex(int i);
    // The selected line's text, "" when nothing is selected.
    std::string Text() const { return List(index_); }
    // First line shown.
    int TopIndex() const { return top_; }
    void SetTopIndex(int i);

    void draw(Painter& p, bool focused) const override;
    bool key(int k) override;
    void click(int row, int col) override;
    void doubleClick(int row, int col) override;
    int defaultForeColor() const override;
    int defaultBackColor() const override;

  protected:
    // The list's lines for subclasses that fill it themselves (file, directory lists).
    void setItems(std::vector<std::string> items, int selected);
    // Selects line i (or none for -1) without raising Click.
    void selectSilently(int i);
    int rows() const;  // lines shown at once
    void keepSelectionVisible();
    // What a click on a line does beyond selecting; the file lists override it.
    virtual void selectByUser(int i);
    // Text drawn for line i (subclasses may indent).
    virtual std::string shown(int i) const { return List(i); }

  private:
    // Whether text put at line at (or in place of line at) keeps the lines in order.
    bool fitsAt(std::size_t at, std::string_view text, bool replacing) const;

    std::vector<std::string> items_;
    bool sorted_ = false;
    bool ordered_ = true;  // items_ in sorted order, so a sorted insert may search by halves
    int index_ = -1;
    int top_ = 0;
};

}  // namespace tk
