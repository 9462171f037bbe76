/*
 * Lists the files of path_ that match pattern_, in upper case. SetPath and SetPattern each store
 * their value, call reload, and raise their event only after a successful read and a real change.
 * SetFileName sorts typed text into a directory, a file or a pattern and hands it to those two.
 */
#include "toolkit/filelistbox.h"

#include "dos/basic.h"
#include "dos/dospath.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "toolkit/application.h"

namespace tk {

FileListBox::FileListBox(Form& form, std::string name, Design design)
    : ListBox(form, std::move(name), design) {
    try {
        path_ = dos::files().currentDirectory();
        reload();
    } catch (const dos::DosError&) {
        // No readable current directory: an empty list.
    }
}

void FileListBox::reload() {
    std::vector<std::string> names;
    for (const std::string& n : dos::files().listFiles(dos::joinDosPath(path_, pattern_))) {
        names.push_back(dos::basic::upper(n));
    }
    setItems(std::move(names), -1);
}

int FileListBox::find(std::string_view name) const {
    for (int i = 0; i < ListCount(); ++i) {
        if (dos::sameDosName(List(i), name)) {
            return i;
        }
    }
    return -1;
}

void FileListBox::SetPath(std::string dosPath) {
    // An error thrown here comes before any member changes, so the old list stays.
    std::string canonical = dos::canonicalDirectory(dosPath);
    bool changed = canonical != path_;
    path_ = canonical;
    try {
        reload();
    } catch (const dos::DosError&) {
        // path_ keeps the new directory, so the old names must not remain under it; PathChange is
        // not raised.
        setItems({}, -1);
        throw;
    }
    if (changed && PathChange) {
        HandlerScope scope;
        PathChange();
    }
}

void FileListBox::SetPattern(std::string pattern) {
    bool changed = pattern != pattern_;
    pattern_ = std::move(pattern);
    reload();
    if (changed && PatternChange) {
        HandlerScope scope;
        PatternChange();
    }
}

void FileListBox::Refresh() {
    // The name is taken before reload, which sets the list with no selection. If the file is gone,
    // find gives -1.
    std::string name = FileName();
    reload();
    if (!name.empty()) {
        selectSilently(find(name));
    }
}

void FileListBox::SetFileName(std::string name) {
    if (name.empty()) {
        return;
    }
    auto [dir, last] = dos::splitDosPath(name);
    dos::FileSystem& fs = dos::files();
    if (!last.empty() && last.find_first_of("*?") == std::string::npos) {
        std::string whole =
            dir.empty() ? dos::joinDosPath(path_, last) : dos::joinDosPath(dir, last);
        // Directories are tried first, so a plain name that is a directory opens it instead of
        // becoming a pattern.
        if (fs.directoryExists(whole)) {
            SetPath(whole);
            return;
        }
        // The list must show the named directory before find can search it.
        if (!dir.empty()) {
            SetPath(dir);
        }
        int i = find(last);
        // With pattern *.KRV, typing the existing NOTES.TXT finds nothing at first; the pattern
        // becomes NOTES.TXT, and the second find gives its line.
        if (i < 0 && fs.exists(dos::joinDosPath(path_, last))) {
            // An existing file the pattern hides: the list shows it alone.
            SetPattern(dos::basic::upper(last));
            i = find(last);
        }
        if (i >= 0) {
            // Selected for the program (no Click), and counted as a double-click on it.
            selectSilently(i);
            raiseDblClick();
            return;
        }
        // Neither a directory nor a file: a pattern that matches nothing here.
        SetPattern(last);
        return;
    }
    if (!dir.empty()) {
        SetPath(dir);
    }
    if (!last.empty()) {
        SetPattern(last);
    }
}

}  // namespace tk
