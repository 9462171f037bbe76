// The DOS file system on the host: drive letters mapped by devices.cfg, a current directory per
// drive, case-blind 8.3 names. DOS paths look like "A:\05-01-95.KRV", "DATA\CLIENT.DAT" or
// "client.dat"; a path without a drive uses the current drive, a relative one its current
// directory. Every failure throws DosError with its kind and drive letter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos/devices.h"

namespace dos {

class FileSystem {
  public:
    // cwd is the host directory that becomes the current directory; its drive is the mapped
    // drive whose host directory holds cwd most closely (C: = / by default). A cwd under no
    // mapped drive throws DosError PathNotFound (76): the working directory must have a drive.
    FileSystem(DeviceConfig config, const std::filesystem::path& cwd);

    const DeviceConfig& config() const { return config_; }

    // Host path of a DOS path. Existing components are matched without regard to case; the
    // missing ones keep the spelling given. Unmapped drive: DosError DeviceUnavailable (68).
    std::filesystem::path resolve(std::string_view dosPath) const;
    // DOS form of a host path under a mapped drive ("C:\HOME\OFFICE"); "" when under none.
    std::string toDos(const std::filesystem::path& host) const;

    char currentDrive() const { return drive_; }         // 'C'
    void changeDrive(char drive);                        // throws 68 when unmapped
    std::string currentDirectory(char drive = 0) const;  // "C:\HOME\OFFICE"
    std::filesystem::path currentHostDirectory(char drive = 0) const;
    void changeDirectory(std::string_view dosPath);  // CHDIR (may hold a drive)
    std::vector<char> drives() const;                // mapped letters, sorted

    // The drive letter a DOS path addresses (its own, else the current drive).
    char driveOf(std::string_view dosPath) const;

    bool exists(std::string_view dosPath) const;  // a file (not a directory)
    bool directoryExists(std::string_view dosPath) const;
    std::uintmax_t fileSize(std::string_view dosPath) const;
    void rename(std::string_view from, std::string_view to);  // 58 when 'to' exists
    void remove(std::string_view dosPath);                    // 53 when missing
    // How a copy is made sure of, and what it does with a link at 'to'.
    enum class CopyCheck {
        Synced,          // written and synced; a link to a regular file is followed
        SyncedOverLink,  // written and synced; a link to a regular file is replaced itself, what
                         // it names left alone (a file kept by a whole-office operation)
        ReadBack,        // also read back from the disk through the descriptor written and compared
                         // with the original; a link at 'to' is replaced itself, what it names is
                         // left alone (a backup onto another disk)
    };
    // Byte for byte, synced, keeping the original's time. A file at 'to' is replaced only by a
    // whole copy: the copy is written under a new temporary name beside it and put in its
    // place (fsutil::replaceWith), so a failed copy, or one cut short by an ending signal (SIGINT,
    // SIGTERM, SIGHUP: the temporary is removed, then the signal takes its course), leaves it as it
    // was. Only a regular file is copied or replaced: a directory, device, FIFO or socket at either
    // name (or a link to one) is a path/file access error, and nothing is changed.
    void copy(std::string_view from, std::string_view to, CopyCheck check = CopyCheck::Synced);
    // Keeps the file at 'from' under the name 'to' as well, whole and on the disk, for a file
    // that is about to be replaced by a rename and is not written in place meanwhile: 'to'
    // becomes a second name of the same file (a hard link), or, where the drive holds no
    // second name (a FAT disk, another disk), a synced copy as copy() makes it. Either way the
    // new name is made under a temporary name beside 'to', renamed over it and the directory
    // synced, so whatever stood at 'to' stays until then; a link at 'to' is replaced itself
    // (CopyCheck::SyncedOverLink). What copy() refuses at either name is refused (nothing
    // changes). The test hook counts it as a Copy.
    void linkOrCopy(std::string_view from, std::string_view to);
    void makeDirectory(std::string_view dosPath);  // the last level only
    void removeDirectory(std::string_view dosPath);

    // File names in a directory matching a DOS pattern ("*.KRV", "05-??-95.*"), case blind,
    // sorted case blind. The pattern may carry a directory: "A:\*.KRV".
    std::vector<std::string> listFiles(std::string_view pattern) const;
    // Names of the subdirectories of a DOS directory, sorted case blind.
    std::vector<std::string> listDirectories(std::string_view dosDir) const;

    // Whole-file helpers for small text files.
    std::string readAll(std::string_view dosPath) const;
    // How replaceAll leaves a file: synced to the disk before and after the rename, or (a work
    // file rebuilt on every run, that a crash may lose but never leaves half written) only
    // renamed into place.
    enum class Durability { Synced, WorkFile };
    // Replaces the file atomically: new temporary file beside it, written, synced, renamed. A
    // link to a regular file is followed; anything but a regular file (or a link to one) is
    // refused as a path/file access error and left as it is.
    void replaceAll(std::string_view dosPath, std::string_view bytes,
                    Durability durability = Durability::Synced);
    // Removes the temporaries of copies and replaces in a directory that a program ended
    // without a chance to clean up after (killed): those whose program no longer runs.
    void removeStaleTemporaries(std::string_view dosDir);
    // Appends to the file (created new when missing, never through a link) and syncs it; only
    // a regular file is appended to.
    void appendAll(std::string_view dosPath, std::string_view bytes);

  private:
    struct Location {
        char drive;
        std::filesystem::path host;
    };
    Location locate(std::string_view dosPath) const;
    // The two ends of a copy, the source open for reading; a copy onto itself is refused.
    struct CopyEnds;
    CopyEnds openCopy(std::string_view from, std::string_view to) const;

    DeviceConfig config_;
    char drive_ = 'C';
    std::map<char, std::filesystem::path> cwd_;  // host current directory of each drive
};

// Whether a name matches a DOS wildcard pattern (* and ?, case blind, "*.*" matches all).
bool matchesPattern(std::string_view name, std::string_view pattern);

// The program-wide file system. Programs set it at start; tests set one per test.
FileSystem& files();
void setFiles(FileSystem* fs);

}  // namespace dos
