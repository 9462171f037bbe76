// Directory listings of the DOS file system and DOS wildcard patterns.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "dos/faults.h"
#include "dos/filesystem.h"
#include "dos/fs_dospath.h"
#include "dos/fs_util.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

char fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// '*' any run of characters, '?' exactly one, everything else itself without regard to case.
bool glob(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool hasDot(std::string_view name) {
    return name.find('.') != std::string_view::npos;
}

// The directory part of a listing pattern ("A:\", "DATA\", "") and its name pattern.
std::pair<std::string_view, std::string_view> splitPattern(std::string_view pattern) {
    const std::size_t pos = pattern.find_last_of("\\/");
    if (pos != std::string_view::npos) {
        return {pattern.substr(0, pos + 1), pattern.substr(pos + 1)};
    }
    if (pattern.size() >= 2 && pattern[1] == ':') {
        return {pattern.substr(0, 2), pattern.substr(2)};
    }
    return {std::string_view(), pattern};
}

enum class Kind { Files, Directories };

std::vector<std::string> entries(const fs::path& dir, Kind kind, std::string_view namePattern,
                                 std::string_view text, char drive) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        throw DosError(ErrorKind::PathNotFound, std::string(text), drive);
    }
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') {
            continue;  // hidden on the host, and no DOS name starts with a dot
        }
        if (!fsutil::isBareDosName(name)) {
            // A host name no DOS disk can hold (a backslash, a colon, a control byte): as a DOS
            // path it would name another file, perhaps outside the drive, so it is not offered.
            continue;
        }
        std::error_code sec;
        const bool wanted = kind == Kind::Files ? it->is_regular_file(sec) : it->is_directory(sec);
        if (wanted && (namePattern.empty() || matchesPattern(name, namePattern))) {
            out.push_back(name);
        }
    }
    if (ec) {
        fsutil::throwErrno(ec.value() == ENOENT ? ENOTDIR : ec.value(), std::string(text), drive);
    }
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return fsutil::lessCaseBlind(a, b);
    });
    // Host names that differ only in case are one DOS name, which opens one of them: list it
    // once, so that no line of a listing stands for a file its name cannot reach.
    out.erase(std::unique(out.begin(), out.end(), fsutil::equalCaseBlind), out.end());
    return out;
}

}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (name.empty()) {
        return false;
    }
    if (pattern == "*.*" || pattern == "*" || glob(name, pattern)) {
        return true;
    }
    // "NAME.*" also finds NAME without an extension; "NAME." finds only names without one.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && !hasDot(name)) {
        return glob(name, pattern.substr(0, pattern.size() - 2));
    }
    if (!pattern.empty() && pattern.back() == '.' && !hasDot(name)) {
        return glob(name, pattern.substr(0, pattern.size() - 1));
    }
    return false;
}

std::vector<std::string> FileSystem::listFiles(std::string_view pattern) const {
    checkFault(FileOp::List, driveOf(pattern));
    auto [dirText, namePattern] = splitPattern(pattern);
    if (namePattern.empty()) {
        namePattern = "*.*";
    }
    if (!fsutil::validName(namePattern, true)) {
        throw DosError(ErrorKind::BadFileName, std::string(pattern), driveOf(pattern));
    }
    const Location loc = locate(dirText);
    return entries(loc.host, Kind::Files, namePattern, pattern, loc.drive);
}

std::vector<std::string> FileSystem::listDirectories(std::string_view dosDir) const {
    checkFault(FileOp::List, driveOf(dosDir));
    const Location loc = locate(dosDir);
    return entries(loc.host, Kind::Directories, "", dosDir, loc.drive);
}

}  // namespace dos
