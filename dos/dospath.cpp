/*
 * Handles DOS paths as text, cutting at the last backslash or after a drive's colon, and asks the
 * file layer only for a directory's full form.
 */
#include "dos/dospath.h"

#include "dos/basic.h"
#include "dos/error.h"
#include "dos/filesystem.h"

namespace dos {

std::string joinDosPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    // Nothing is added after a colon: "A:" and "X" give "A:X", relative to the drive's current
    // directory, where "A:\X" would mean its root.
    if (!out.empty() && out.back() != '\\' && out.back() != ':') {
        out += '\\';
    }
    out += name;
    return out;
}

std::pair<std::string, std::string> splitDosPath(std::string_view path) {
    auto slash = path.find_last_of('\\');
    if (slash != std::string_view::npos) {
        std::string dir(path.substr(0, slash));
        // A root keeps its backslash: "\X" gives "\", since "" would read as no directory.
        if (dir.empty() || dir.back() == ':') {
            dir += '\\';
        }
        return {dir, std::string(path.substr(slash + 1))};
    }
    if (path.size() >= 2 && path[1] == ':') {
        return {std::string(path.substr(0, 2)), std::string(path.substr(2))};
    }
    return {"", std::string(path)};
}

bool sameDosName(std::string_view a, std::string_view b) {
    return basic::upper(a) == basic::upper(b);
}

std::string canonicalDirectory(std::string_view dosPath) {
    dos::FileSystem& fs = files();
    if (dosPath.size() == 2 && dosPath[1] == ':') {
        return fs.currentDirectory(dosPath[0]);
    }
    if (!fs.directoryExists(dosPath)) {
        throw DosError(ErrorKind::PathNotFound, std::string(dosPath), fs.driveOf(dosPath));
    }
    std::string dos = fs.toDos(fs.resolve(dosPath));
    if (dos.empty()) {
        throw DosError(ErrorKind::PathNotFound, std::string(dosPath), fs.driveOf(dosPath));
    }
    // Upper case, so that two spellings of a directory give the same text.
    return basic::upper(dos);
}

}  // namespace dos
