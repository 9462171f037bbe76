// The DOS file system over the host: drive map, current drive and directories, and the
// case-blind resolution of DOS paths to host paths.
#include "dos/filesystem.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <system_error>

#include "dos/basic.h"
#include "dos/faults.h"
#include "dos/fs_dospath.h"
#include "dos/fs_util.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

// The looks below ask for no times (fsutil::kindOf): a file looked up between two writes keeps
// its cheaper syncs.
bool isDirectory(const fs::path& p) {
    fsutil::EntryKind kind;
    return fsutil::kindOf(p, true, kind) == 0 && kind.type == S_IFDIR;
}

bool entryExists(const fs::path& p) {
    fsutil::EntryKind kind;
    return fsutil::kindOf(p, false, kind) == 0;
}

fs::path normalAbsolute(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) {
        abs = p;
    }
    fs::path canon = fs::weakly_canonical(abs, ec);
    return ec ? abs.lexically_normal() : canon;
}

// The name of dir that equals name without regard to case: the exact spelling when present,
// else the first match in case-blind order, else none.
std::string matchInDirectory(const fs::path& dir, const std::string& name) {
    if (entryExists(dir / name)) {
        return name;
    }
    std::error_code ec;
    std::string best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (fsutil::equalCaseBlind(candidate, name) &&
            (best.empty() || fsutil::lessCaseBlind(candidate, best))) {
            best = candidate;
        }
    }
    return best;
}

// Builds the host path of parts under root, matching each existing component without regard
// to case; from the first missing component on the given spelling is kept.
fs::path matchCase(const fs::path& root, const std::vector<std::string>& parts) {
    // The usual case first: the path exists as spelled. Then every component is its own exact
    // spelling, which is what the walk below would find in each directory, with one look.
    fs::path whole = root;
    for (const auto& part : parts) {
        whole /= part;
    }
    if (!parts.empty() && entryExists(whole)) {
        return whole;
    }
    fs::path cur = root;
    bool existing = true;
    for (const auto& part : parts) {
        if (existing) {
            const std::string found = matchInDirectory(cur, part);
            if (found.empty()) {
                existing = false;
                cur /= part;
            } else {
                cur /= found;
            }
        } else {
            cur /= part;
        }
    }
    return cur;
}

std::string dosFormOn(char drive, const fs::path& root, const fs::path& host) {
    std::string out{drive, ':', '\\'};
    const fs::path rel = host.lexically_relative(root);
    bool first = true;
    for (const auto& part : rel) {
        const std::string s = part.string();
        if (s.empty() || s == ".") {
            continue;
        }
        if (!first) {
            out += '\\';
        }
        out += basic::upper(s);
        first = false;
    }
    return out;
}

char upperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::atomic<FileSystem*> currentFiles{nullptr};

}  // namespace

FileSystem::FileSystem(DeviceConfig config, const fs::path& cwd) : config_(std::move(config)) {
    for (auto& [letter, dir] : config_.drives) {
        dir = normalAbsolute(dir);
        cwd_[letter] = dir;
    }
    const fs::path here = normalAbsolute(cwd);
    const std::string dos = hostToDos(config_.drives, here);
    if (dos.empty()) {
        throw DosError(ErrorKind::PathNotFound,
                       "the working directory " + here.string() + " is on no mapped drive");
    }
    drive_ = dos[0];
    cwd_[drive_] = here;
}

FileSystem::Location FileSystem::locate(std::string_view dosPath) const {
    const fsutil::DosPath p = fsutil::parseDosPath(dosPath);
    const char drive = p.drive != 0 ? p.drive : drive_;
    const auto it = config_.drives.find(drive);
    if (it == config_.drives.end()) {
        throw DosError(ErrorKind::DeviceUnavailable, std::string(dosPath), drive);
    }
    const fs::path& root = it->second;
    if (!isDirectory(root)) {
        throw DosError(ErrorKind::DiskNotReady, std::string(dosPath), drive);
    }
    std::vector<std::string> parts;
    if (!p.absolute) {
        for (const auto& part : cwd_.at(drive).lexically_relative(root)) {
            const std::string s = part.string();
            if (!s.empty() && s != ".") {
                parts.push_back(s);
            }
        }
    }
    for (const auto& part : p.parts) {
        if (part == "..") {
            if (parts.empty()) {
                throw DosError(ErrorKind::PathNotFound, std::string(dosPath), drive);
            }
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    return {drive, matchCase(root, parts)};
}

fs::path FileSystem::resolve(std::string_view dosPath) const {
    return locate(dosPath).host;
}

std::string FileSystem::toDos(const fs::path& host) const {
    return hostToDos(config_.drives, normalAbsolute(host));
}

void FileSystem::changeDrive(char drive) {
    drive = upperLetter(drive);
    checkFault(FileOp::ChDir, drive);
    const auto it = config_.drives.find(drive);
    if (it == config_.drives.end()) {
        throw DosError(ErrorKind::DeviceUnavailable, std::string{drive, ':'}, drive);
    }
    if (!isDirectory(it->second)) {
        throw DosError(ErrorKind::DiskNotReady, std::string{drive, ':'}, drive);
    }
    if (!isDirectory(cwd_[drive])) {
        cwd_[drive] = it->second;  // the directory went away (another disk): back to the root
    }
    drive_ = drive;
}

std::string FileSystem::currentDirectory(char drive) const {
    const char d = drive == 0 ? drive_ : upperLetter(drive);
    const auto it = config_.drives.find(d);
    if (it == config_.drives.end()) {
        throw DosError(ErrorKind::DeviceUnavailable, std::string{d, ':'}, d);
    }
    return dosFormOn(d, it->second, cwd_.at(d));
}

fs::path FileSystem::currentHostDirectory(char drive) const {
    const char d = drive == 0 ? drive_ : upperLetter(drive);
    const auto it = cwd_.find(d);
    if (it == cwd_.end()) {
        throw DosError(ErrorKind::DeviceUnavailable, std::string{d, ':'}, d);
    }
    return it->second;
}

void FileSystem::changeDirectory(std::string_view dosPath) {
    const char drive = driveOf(dosPath);
    checkFault(FileOp::ChDir, drive);
    if (dosPath.empty()) {
        throw DosError(ErrorKind::BadFileName, "", drive);
    }
    const Location loc = locate(dosPath);
    if (!isDirectory(loc.host)) {
        throw DosError(ErrorKind::PathNotFound, std::string(dosPath), loc.drive);
    }
    cwd_[loc.drive] = loc.host.lexically_normal();
}

std::vector<char> FileSystem::drives() const {
    std::vector<char> out;
    for (const auto& entry : config_.drives) {
        out.push_back(entry.first);
    }
    return out;
}

char FileSystem::driveOf(std::string_view dosPath) const {
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        const char d = upperLetter(dosPath[0]);
        if (d >= 'A' && d <= 'Z') {
            return d;
        }
    }
    return drive_;
}

bool FileSystem::exists(std::string_view dosPath) const {
    fsutil::EntryKind kind;
    return fsutil::kindOf(resolve(dosPath), true, kind) == 0 && kind.type == S_IFREG;
}

bool FileSystem::directoryExists(std::string_view dosPath) const {
    return isDirectory(resolve(dosPath));
}

FileSystem& files() {
    FileSystem* fs = currentFiles.load();
    if (fs != nullptr) {
        return *fs;
    }
    // Nothing set: the machine of the defaults, at the process's working directory.
    const char* path = std::getenv("PATH");
    static FileSystem fallback(DeviceConfig::defaults(path != nullptr ? path : ""),
                               fs::current_path());
    return fallback;
}

void setFiles(FileSystem* fs) {
    currentFiles.store(fs);
}

}  // namespace dos
