/*
 * Lists a directory's ancestors and subdirectories as indented lines and opens the one the user
 * picks. Enter and a double-click both end in SetPath, which makes the path canonical and has
 * reload rebuild the list. reload fills depth_ in step with the items, because shown looks up the
 * indentation by line index.
 */
#include "toolkit/dirlistbox.h"

#include "dos/basic.h"
#include "dos/dospath.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "toolkit/application.h"

namespace tk {

DirListBox::DirListBox(Form& form, std::string name, Design design)
    : ListBox(form, std::move(name), design) {
    try {
        path_ = dos::basic::upper(dos::files().currentDirectory());
        reload();
    } catch (const dos::DosError&) {
        // No readable current directory: an empty list.
    }
}

void DirListBox::reload() {
    // "C:\HOME\OFFICE": C:\, C:\HOME, C:\HOME\OFFICE, then the subdirectories.
    std::vector<std::string> paths;
    depth_.clear();
    std::string root = path_.substr(0, 3);  // "C:\"
    paths.push_back(root);
    depth_.push_back(0);
    std::string at = root;
    std::string rest = path_.size() > 3 ? path_.substr(3) : std::string();
    int depth = 0;
    while (!rest.empty()) {
        auto slash = rest.find('\\');
        std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        at = dos::joinDosPath(at, part);
        paths.push_back(at);
        depth_.push_back(++depth);
    }
    // For C:\HOME\OFFICE the depths so far are 0, 1 and 2, so current is 2, the open directory
    // itself, and its subdirectories get depth 3.
    int current = static_cast<int>(paths.size()) - 1;
    for (const std::string& sub : dos::files().listDirectories(path_)) {
        paths.push_back(dos::joinDosPath(path_, dos::basic::upper(sub)));
        depth_.push_back(depth + 1);
    }
    setItems(std::move(paths), current);
}

std::string DirListBox::shown(int i) const {
    std::string full = List(i);
    auto d = static_cast<std::size_t>(depth_.at(static_cast<std::size_t>(i)));
    // The root is shown whole; C:\HOME at depth 1 becomes one space and HOME.
    std::string name = d == 0 ? full : dos::splitDosPath(full).second;
    return std::string(d, ' ') + name;
}

void DirListBox::SetPath(std::string dosPath) {
    std::string canonical = dos::canonicalDirectory(dosPath);
    std::string old = path_;
    path_ = canonical;
    // reload works from path_, so path_ is set first. If that fails, a second reload rebuilds
    // depth_ and the lines for the old path before the error goes on.
    try {
        reload();
    } catch (const dos::DosError&) {
        path_ = old;
        reload();
        throw;
    }
    if (canonical != old && Change) {
        HandlerScope scope;
        Change();
    }
}

void DirListBox::Refresh() {
    reload();
}

bool DirListBox::key(int k) {
    if (k == dos::key::Enter) {
        if (ListIndex() >= 0) {
            SetPath(List(ListIndex()));
        }
        return true;
    }
    return ListBox::key(k);
}

void DirListBox::doubleClick(int row, int col) {
    int line = TopIndex() + row;
    // When the lines do not all fit, a double-click in the last column opens nothing.
    if (col == Width() - 1 && ListCount() > rows()) {
        return;
    }
    if (line < 0 || line >= ListCount()) {
        return;
    }
    raiseDblClick();
    SetPath(List(line));
}

}  // namespace tk
