// Small helpers of the file layer: descriptors that close themselves, whole writes and reads,
// directory syncs, errno to DosError, and case-blind name comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "dos/error.h"

namespace dos::fsutil {

// An open descriptor, closed when it goes out of scope (errors of that late close are lost;
// call close() to see them).
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }
    // Closes now; returns 0 or the errno of a failed close.
    int close();

  private:
    int fd_ = -1;
};

// The DOS error of an errno value for an operation on drive.
[[noreturn]] void throwErrno(int err, const std::string& detail, char drive);

// The block of the sequential reads and copies of whole files, read into an AlignedBuffer.
inline constexpr std::size_t kReadBlock = 64 * 1024;

// Writes every byte (retrying short writes and interrupts); returns 0 or errno.
int writeAll(int fd, std::string_view bytes);
// Writes every byte at offset; returns 0 or errno.
int pwriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset);
// Reads to the end of the file; returns 0 or errno.
int readAll(int fd, std::string& out);

// Syncs a directory so that a new, renamed or removed entry in it survives a power cut.
// Returns 0 or errno (file systems that cannot sync directories count as success).
int syncDirectory(const std::filesystem::path& dir);

// The temporary a whole-file replace writes beside target before renaming it over:
// ".NAME.<pid>-<n>.tmp" in the same directory.
std::filesystem::path temporaryBeside(const std::filesystem::path& target, unsigned n);
// Removes from dir the temporaries of replaces whose process no longer runs (a kill in the
// middle of a save); those of running processes stay. Errors are ignored.
void removeLeftoverTemporaries(const std::filesystem::path& dir);

// Names compared with ASCII letters folded to upper case (dos::basic::upper); other bytes, CP437
// above 127 too, as they are.
bool equalCaseBlind(std::string_view a, std::string_view b);
// Case-blind order; names equal without case are ordered by their bytes.
bool lessCaseBlind(std::string_view a, std::string_view b);

}  // namespace dos::fsutil
