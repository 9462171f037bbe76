// Small helpers of the file layer: descriptors that close themselves, whole writes and reads,
// directory syncs, errno to DosError, and case-blind name comparison.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
// Writes every byte of the blocks, one after the other, at offset (the blocks are used up);
// returns 0 or errno.
int pwritevAll(int fd, std::vector<iovec>& blocks, std::uint64_t offset);
// Reads at offset until size bytes are read or the file ends (interrupts retried); got: the
// bytes read. Returns 0 or errno.
int preadAll(int fd, void* data, std::size_t size, std::uint64_t offset, std::size_t& got);
// Reads to the end of the file; returns 0 or errno.
int readAll(int fd, std::string& out);

// Puts the file at temporary in target's place in one step, so that target names the old file
// or the new one, never neither: an existing target is exchanged with the temporary, whose
// name (the old file's then) is removed; a missing one is renamed to. Unlike a rename over
// the old file, the exchange does not make ext4 write the new file's data out at once (its
// guard for files replaced by rename), which for a large work file cost more than the whole
// write. Returns 0 or errno.
int replaceWith(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Syncs a directory so that a new, renamed or removed entry in it survives a power cut.
// Returns 0 or errno (file systems that cannot sync directories count as success).
int syncDirectory(const std::filesystem::path& dir);

// A file made new for writing beside another: ".NAME.<pid>-XXXXXX<suffix>" in target's
// directory, NAME target's file name and XXXXXX six random letters and digits. It is created
// exclusively (O_CREAT | O_EXCL | O_NOFOLLOW): never an existing file, never through a link.
// Open for reading and writing, so that what was written can be read back from it.
struct Temporary {
    Fd fd;
    std::filesystem::path path;
};
// Returns 0 or errno; mode is filtered by the umask as for any new file.
int createTemporaryBeside(const std::filesystem::path& target, Temporary& out,
                          std::string_view suffix = ".tmp", unsigned mode = 0666);
// A second name for the file at existing (a link there followed), made as a hard link under a
// temporary's name beside target (as createTemporaryBeside names them, ".tmp"): never an
// existing name. Returns 0 or errno; EPERM, EXDEV, EOPNOTSUPP or EMLINK where the file can take
// no second name there (a FAT disk, another disk), and EPERM while dos::refuseHardLinks is set.
int linkTemporaryBeside(const std::filesystem::path& existing, const std::filesystem::path& target,
                        std::filesystem::path& out);
// Removes from dir the temporaries (".NAME.<pid>-XXXXXX.tmp") and unfinished PDF files
// (".LPTn.<pid>-XXXXXX.pdf.part") of processes that no longer run (a kill in the middle of a
// save, a copy or a print run); those of running processes stay. Errors are ignored.
void removeLeftoverTemporaries(const std::filesystem::path& dir);

// The file a write at host reaches: host itself, or the regular file a link there names.
// Anything but a regular file (a directory: EISDIR; a device, FIFO or socket, or a link to one
// or to nothing: EACCES) is refused. A missing host is reported as not existing.
struct WriteTarget {
    std::filesystem::path path;
    bool existed = false;
    unsigned mode = 0666;  // the existing file's permissions
};
int regularTarget(const std::filesystem::path& host, WriteTarget& out);

// Opens a file of the program in place, with the flags of open(2) (O_CLOEXEC always). Only a
// regular file, or a link to one, is opened: anything else is refused (EISDIR, EACCES) before
// it could be written, truncated or waited on (the open never blocks). O_CREAT makes a missing
// file new and exclusive, never through a link (a link to nothing is refused); O_TRUNC empties
// the file only once it is known to be regular. Returns 0 or errno; created tells whether the
// file was made. EEXIST with O_CREAT: another program made the file in the meantime; a second
// call opens it.
int openRegular(const std::filesystem::path& host, int flags, Fd& out, bool* created = nullptr);

// An entry's kind (the S_IFMT bits of its mode), size and links, asked for without its times:
// where a file system keeps fine-grained times only once they have been read (Linux 6.13 on),
// a stat between two writes of a file makes the second dirty the file's inode, and a sync
// after it writes the inode as well as the data.
struct EntryKind {
    unsigned type = 0;
    std::uint64_t size = 0;
    std::uint64_t links = 0;  // its names (0: an open file no longer in any directory)
};
// 0 or the errno; follow: through a symbolic link to what it names.
int kindOf(const std::filesystem::path& host, bool follow, EntryKind& out);
int kindOf(int fd, EntryKind& out);

// Whether name is a bare file name a DOS disk can hold: no drive, no directory, no separator,
// no control byte (the name check of fs_dospath.h). File lists offer only such names.
bool isBareDosName(std::string_view name);

// Names compared with ASCII letters folded to upper case (dos::basic::upper); other bytes, CP437
// above 127 too, as they are.
bool equalCaseBlind(std::string_view a, std::string_view b);
// Case-blind order; names equal without case are ordered by their bytes.
bool lessCaseBlind(std::string_view a, std::string_view b);

}  // namespace dos::fsutil
