/*
 * Derives the data directory from the running program's own path and reads files there whole; a
 * failed lookup, open or read gives nullopt without the reason.
 */
#include "dos/install_dirs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <system_error>

#include "dos/fs_util.h"

namespace dos {

namespace fs = std::filesystem;

fs::path installedDataDirOf(const fs::path& exe) {
    // Folded as text, without looking at the disk: /usr/bin/../share/korvane becomes
    // /usr/share/korvane.
    return (exe.parent_path() / ".." / "share" / "korvane").lexically_normal();
}

fs::path installedDataDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec || exe.empty() ? fs::path() : installedDataDirOf(exe);
}

std::optional<std::string> readInstalledFile(std::string_view name) {
    const fs::path dir = installedDataDir();
    if (dir.empty()) {
        return std::nullopt;
    }
    const fs::path file = dir / fs::path(std::string(name));
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat can
    // reject it.
    fsutil::Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    std::string bytes;
    // A read failing midway drops the bytes already gathered.
    if (fsutil::readAll(fd.get(), bytes) != 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace dos
