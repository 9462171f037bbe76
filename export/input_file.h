// The data files korvane-export reads: opened for reading only, never created or locked, so
// that korvane may keep working on them meanwhile.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvexport {

struct InputFile {
    std::filesystem::path path;  // where it was found
    std::string bytes;
};

// Reads the file named (relative to dir). A name that does not exist as spelled is looked for
// in its directory without regard to case, as korvane finds its files (client.dat for
// CLIENT.DAT). On failure returns nullopt and sets error to the reason ("No such file or
// directory").
std::optional<InputFile> readInput(const std::string& name, const std::filesystem::path& dir,
                                   std::string& error);

// Writes bytes to the file named (relative to dir) in full, replacing it: a temporary file
// beside it, synced, then renamed over it. Returns "" or the reason of the failure.
std::string writeOutput(const std::string& name, const std::filesystem::path& dir,
                        const std::string& bytes);

}  // namespace korvexport
