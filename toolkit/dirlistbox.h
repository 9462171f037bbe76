// The directory tree of a drive: the path from the root down to the current directory, then
// its subdirectories, indented. The highlight moves with the arrows and the mouse (Click);
// Enter or a double-click opens the highlighted directory (Path changes, Change).
// List(i) gives the full DOS path of line i.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/listbox.h"

namespace tk {

class DirListBox : public ListBox {
  public:
    DirListBox(Form& form, std::string name, Design design);

    const std::string& Path() const { return path_; }
    // A DOS path or a drive ("A:", which goes to that drive's current directory). Raises
    // Change when the path changes. A drive or directory that cannot be read: DosError, the
    // path stays.
    void SetPath(std::string dosPath);
    void Refresh();

    std::function<void()> Change;

    bool key(int k) override;
    void doubleClick(int row, int col) override;

  protected:
    std::string shown(int i) const override;

  private:
    void reload();

    std::string path_;
    std::vector<int> depth_;  // indentation of each line
};

}  // namespace tk
