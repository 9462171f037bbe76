// The data files korvane-export reads: opened for reading only, never created or locked, so
// that korvane may keep working on them meanwhile; only regular files, read in blocks. And the
// file it writes with -o.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dos/fs_util.h"

namespace korvexport {

// An input file, open for reading.
class InputFile {
  public:
    InputFile(std::filesystem::path path, dos::fsutil::Fd fd, std::uint64_t size)
        : path_(std::move(path)), fd_(std::move(fd)), size_(size) {}

    const std::filesystem::path& path() const { return path_; }  // where it was found
    std::uint64_t size() const { return size_; }                 // its length when opened
    // Reads up to out.size() bytes from offset on; fewer only at the end of the file. A failed
    // read throws dos::DosError (device I/O error, with the reason).
    std::size_t readAt(std::uint64_t offset, std::span<char> out) const;

  private:
    std::filesystem::path path_;
    dos::fsutil::Fd fd_;
    std::uint64_t size_;
};

// Opens the file named (relative to dir). A name that does not exist as spelled is looked for
// in its directory without regard to case, as korvane finds its files (client.dat for
// CLIENT.DAT). Only a regular file is opened (a FIFO or a device is refused, never waited on).
// On failure returns nullopt and sets error to the reason ("No such file or directory", "not a
// regular file").
std::optional<InputFile> openInput(const std::string& name, const std::filesystem::path& dir,
                                   std::string& error);

// The file named with -o (relative to dir), written in full and only then put in place: the
// bytes go to a new temporary file beside it, which commit() syncs and renames over it. A file
// that is not regular (a device, a FIFO, a directory) is refused; one left uncommitted is
// removed, so that a failed export leaves the older file as it was.
class OutputFile {
  public:
    // Returns "" or the reason it cannot be written.
    std::string open(const std::string& name, const std::filesystem::path& dir);
    ~OutputFile();
    // Returns "" or the reason of the failure (the first one; later writes do nothing).
    std::string write(std::string_view bytes);
    std::string commit();

  private:
    std::filesystem::path target_;
    dos::fsutil::Temporary temp_;
    int error_ = 0;
};

// Writes bytes to the file named (relative to dir) in full, replacing it (OutputFile). Returns
// "" or the reason of the failure.
std::string writeOutput(const std::string& name, const std::filesystem::path& dir,
                        const std::string& bytes);

}  // namespace korvexport
