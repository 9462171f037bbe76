/*
 * Looks a help file up in the data directory first and then among the installed files, so a local
 * file hides the installed one.
 */
#include "core/help_file.h"

#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/install_dirs.h"

namespace core {

namespace {

bool inDataDirectory(std::string_view name) {
    try {
        return dos::files().exists(name);
    } catch (const dos::DosError&) {
        // A failed lookup counts as absent, which lets callers go on to the installed copy.
        return false;
    }
}

}  // namespace

bool helpFileFound(std::string_view name) {
    return inDataDirectory(name) || dos::readInstalledFile(name).has_value();
}

std::string readHelpFile(std::string_view name) {
    if (inDataDirectory(name)) {
        return dos::files().readAll(name);
    }
    if (auto bytes = dos::readInstalledFile(name)) {
        return std::move(*bytes);
    }
    throw dos::DosError(dos::ErrorKind::FileNotFound, std::string(name));
}

}  // namespace core
