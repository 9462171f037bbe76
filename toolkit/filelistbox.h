// The files of a directory that match a pattern ("*.KRV"), names in upper case as DOS shows
// them. Path is a DOS path ("C:\HOME\OFFICE"), read through dos::files().
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/listbox.h"

namespace tk {

class FileListBox : public ListBox {
  public:
    FileListBox(Form& form, std::string name, Design design);

    const std::string& Path() const { return path_; }
    // Lists that directory; a directory that cannot be read gives an empty list and throws
    // the DosError after the list is emptied.
    void SetPath(std::string dosPath);
    const std::string& Pattern() const { return pattern_; }
    void SetPattern(std::string pattern);
    // The selected file's name ("" when none).
    std::string FileName() const { return Text(); }
    // A name with a directory and/or wildcards ("A:\*.KRV", "..\DATA", "*.TXT") moves the list
    // there and takes its pattern; the name of a file in the list selects it and counts as a
    // double-click on it (DblClick). Otherwise nothing changes (and DosError when a drive or
    // directory named cannot be read).
    void SetFileName(std::string name);
    // Reads the directory again.
    void Refresh();

    std::function<void()> PathChange;
    std::function<void()> PatternChange;

  private:
    void reload();
    int find(std::string_view name) const;

    std::string path_;
    std::string pattern_ = "*.*";
};

}  // namespace tk
