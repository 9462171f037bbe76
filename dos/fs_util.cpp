// Helpers of the file layer shared by the file system, record files and printers.
#include "dos/fs_util.h"

#include "dos/aligned_buffer.h"
#include "dos/faults.h"
#include "dos/fs_dospath.h"
#include "dos/scan_text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>

namespace dos::fsutil {

// Does the file layer's descriptor, transfer, replacement and name work directly on Linux system
// calls, reporting most failures as an errno value that throwErrno can turn into a DosError. The
// pieces fit together for a save: regularTarget finds the real path and mode,
// createTemporaryBeside makes a file next to it, the write helpers fill that, replaceWith puts it
// in place and syncDirectory makes the name change durable. Temporary names carry the process id,
// which removeLeftoverTemporaries reads back through ownerOfTemporary, so the code that builds
// names and the code that parses them must change together.
Fd::~Fd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Fd& Fd::operator=(Fd&& o) noexcept {
    // Without this check a self-move would close the descriptor and then keep its stale number.
    if (this != &o) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = o.release();
    }
    return *this;
}

int Fd::close() {
    if (fd_ < 0) {
        return 0;
    }
    const int r = ::close(fd_);
    // Cleared whether or not the close succeeded, so neither a second call nor the destructor
    // closes a number the kernel may have given to another file by then.
    fd_ = -1;
    // A close interrupted by a signal has still released the descriptor on Linux.
    return r == 0 || errno == EINTR ? 0 : errno;
}

void throwErrno(int err, const std::string& detail, char drive) {
    throw DosError(kindFromErrno(err), detail, drive);
}

namespace {

// Writes size bytes through write(p, left, done), retrying interrupted and partial writes;
// 0 or the errno of the failure.
template <class Write>
int writeLoop(const char* p, std::size_t size, Write write) {
    // Bytes written so far; it moves the pointer, shrinks the remaining length and is handed to
    // write so that positioned writes can add it to their offset. A size of 0 returns 0 without
    // calling write.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(p + done, size - done, done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // No progress and no errno to report: EIO ends a loop that could otherwise spin forever.
        if (n == 0) {
            return EIO;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

// Keeps its place in blocks itself: first is the first block not fully written, and a partly
// written block is trimmed at its front, so a retry resumes at the exact byte. The caller's iovecs
// are changed by this and cannot be used for a second write.
int pwritevAll(int fd, std::vector<iovec>& blocks, std::uint64_t offset) {
    std::size_t first = 0;
    while (first < blocks.size()) {
        // One call accepts at most IOV_MAX blocks; longer lists go out over several rounds.
        const int count = static_cast<int>(std::min<std::size_t>(blocks.size() - first, IOV_MAX));
        const ssize_t n = ::pwritev(fd, &blocks[first], count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return EIO;
        }
        offset += static_cast<std::uint64_t>(n);
        // Spends the n written bytes on the blocks. With blocks of 100 and 50 bytes and n = 120,
        // the first takes 100 and is passed, the second takes 20 and keeps its last 30 for the
        // next pwritev.
        for (std::size_t done = static_cast<std::size_t>(n); done > 0;) {
            iovec& b = blocks[first];
            const std::size_t take = std::min(done, b.iov_len);
            b.iov_base = static_cast<char*>(b.iov_base) + take;
            b.iov_len -= take;
            done -= take;
            if (b.iov_len == 0) {
                ++first;
            }
        }
    }
    return 0;
}

int writeAll(int fd, std::string_view bytes) {
    return writeLoop(
        bytes.data(), bytes.size(),
        [fd](const char* p, std::size_t left, std::size_t) { return ::write(fd, p, left); });
}

int pwriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    return writeLoop(static_cast<const char*>(data), size,
                     [fd, offset](const char* p, std::size_t left, std::size_t done) {
                         return ::pwrite(fd, p, left, static_cast<off_t>(offset + done));
                     });
}

// Reaching the end of the file is no error: 0 comes back with got below size, so a caller needing
// the full amount must compare the two. After a failure got still counts the bytes already placed
// in data.
int preadAll(int fd, void* data, std::size_t size, std::uint64_t offset, std::size_t& got) {
    got = 0;
    while (got < size) {
        const ssize_t r = ::pread(fd, static_cast<char*>(data) + got, size - got,
                                  static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (r == 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    return 0;
}

// Appends to what out already holds, starting at the descriptor's current position. When a read
// fails, the bytes appended before it stay in out.
int readAll(int fd, std::string& out) {
    struct stat st {};
    // The size only serves to reserve memory; the loop below runs until read returns 0, so a file
    // that grows or shrinks meanwhile, or a pipe, is still read to its end.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        out.reserve(out.size() + static_cast<std::size_t>(st.st_size));
    }
    AlignedBuffer buf(kReadBlock);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        out.append(buf.chars(), static_cast<std::size_t>(n));
    }
}

int replaceWith(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    // After the exchange the temporary's name refers to the old file, which is why that name is
    // then unlinked. The result of the unlink is ignored because target already names the new
    // file.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // Left behind only by a failed removal: the next start removes it with the other
        // leftover temporaries.
        ::unlink(temporary.c_str());
        return 0;
    }
    // No old file (ENOENT), or a file system without exchanges: a plain rename.
    return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

int syncDirectory(const std::filesystem::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return errno;
    }
    // EINVAL and EROFS count as success: the first is how fsync answers for a descriptor that does
    // not support syncing.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
        return errno;
    }
    return 0;
}

namespace {
char fold(char c) {
    return scan::upperChar(c);
}
}  // namespace

bool equalCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

// Compares folded bytes first, then length, then raw bytes. "abc" comes before "ABD" since C is
// below D, and "AB" before "abc" as the shorter. "ABC" and "abc" tie until the last step, which
// puts "ABC" first (65 against 97), so only identical names are equivalent in this order although
// equalCaseBlind treats such a pair as equal.
bool lessCaseBlind(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned so that bytes above 127 sort after ASCII even where char is signed.
        const auto x = static_cast<unsigned char>(fold(a[i]));
        const auto y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

namespace {

constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kPdfPartEnd = ".pdf.part";
constexpr std::size_t kRandomChars = 6;

// Six letters and digits from the kernel's random source (the time and a counter only where
// that source fails, which an exclusive create makes safe all the same).
std::string randomPart() {
    static constexpr std::string_view kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomChars] = {};
    // GRND_NONBLOCK makes the call fail rather than wait while the kernel's source is not ready
    // yet; a short result takes the fallback too.
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Keeps two calls within the same clock tick from starting at the same value, and is
        // atomic so that threads can share it.
        static std::atomic<unsigned> counter{0};
        struct timespec ts {};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        unsigned long long x = static_cast<unsigned long long>(ts.tv_nsec) * 2654435761ULL +
                               static_cast<unsigned long long>(ts.tv_sec) + ++counter;
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(x);
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            b ^= static_cast<unsigned char>(x >> 33);
        }
    }
    std::string out;
    for (const unsigned char b : bytes) {
        // Only letters and digits come out, never a dash or dot, and ownerOfTemporary depends on
        // that to find the separators from the right.
        out += kChars[b % kChars.size()];
    }
    return out;
}

bool allDigits(std::string_view t) {
    // At most nine digits, so the largest value, 999999999, fits a 32-bit pid_t and std::stol
    // cannot throw on it.
    return !t.empty() && t.size() < 10 &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool allLettersOrDigits(std::string_view t) {
    return !t.empty() && t.size() <= 16 && std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The process id in a temporary's name ".NAME.<pid>-<random><end>", or 0 when the name is
// not one.
pid_t ownerOfTemporary(std::string_view name) {
    std::string_view middle;
    if (name.ends_with(kTemporaryEnd)) {
        middle = name.substr(0, name.size() - kTemporaryEnd.size());
    } else if (name.ends_with(kPdfPartEnd)) {
        middle = name.substr(0, name.size() - kPdfPartEnd.size());
    } else {
        return 0;
    }
    // Six characters is the shortest possible form, as in ".A.1-x".
    if (middle.size() < 6 || middle[0] != '.') {
        return 0;
    }
    const std::size_t dash = middle.rfind('-');
    if (dash == std::string_view::npos || dash == 0) {
        return 0;
    }
    const std::size_t dot = middle.rfind('.', dash - 1);
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= dash) {
        return 0;
    }
    const std::string_view pid = middle.substr(dot + 1, dash - dot - 1);
    if (!allDigits(pid) || !allLettersOrDigits(middle.substr(dash + 1))) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

}  // namespace

namespace {

// ".NAME.<pid>-" of a temporary beside target.
std::string temporaryStem(const std::filesystem::path& target) {
    return "." + target.filename().string() + "." + std::to_string(::getpid()) + "-";
}

}  // namespace

// The new file lies in target's own directory, hence normally on the same file system, as
// replaceWith needs. Only a name already taken leads to another try, up to 100; other errors
// return at once. out is changed only on success, and a descriptor it held before is closed then.
// A suffix other than the two ownerOfTemporary knows leaves files that removeLeftoverTemporaries
// will not find.
int createTemporaryBeside(const std::filesystem::path& target, Temporary& out,
                          std::string_view suffix, unsigned mode) {
    const std::string stem = temporaryStem(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path path =
            target.parent_path() / (stem + randomPart() + std::string(suffix));
        Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                     static_cast<mode_t>(mode)));
        if (fd.valid()) {
            out.fd = std::move(fd);
            out.path = std::move(path);
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

int linkTemporaryBeside(const std::filesystem::path& existing, const std::filesystem::path& target,
                        std::filesystem::path& out) {
    if (hardLinksRefused()) {
        return EPERM;
    }
    const std::string stem = temporaryStem(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path path =
            target.parent_path() / (stem + randomPart() + std::string(kTemporaryEnd));
        // linkat does not follow a link at existing unless asked to; without the flag the new name
        // could belong to the symbolic link itself. It fails with EEXIST on a taken name, which
        // gives the same retry as above.
        if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            out = std::move(path);
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

void removeLeftoverTemporaries(const std::filesystem::path& dir) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const pid_t owner = ownerOfTemporary(it->path().filename().string());
        // A 0 must not get to kill below, where it would mean the caller's whole process group;
        // this process's own temporaries may still be in use.
        if (owner <= 0 || owner == ::getpid()) {
            continue;
        }
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            continue;
        }
        // Signal 0 delivers nothing and only tests for the process. Only ESRCH proves it gone:
        // EPERM means it runs under another user, so its file stays. A process id reused by
        // another program also keeps the file for now.
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            // unlink removes a link planted at such a name, never what it names.
            ::unlink(it->path().c_str());
        }
    }
}

int regularTarget(const std::filesystem::path& host, WriteTarget& out) {
    out = WriteTarget{host};
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISLNK(st.st_mode)) {
        if (::stat(host.c_str(), &st) != 0) {
            return EACCES;  // a link to nothing: what it would make lies elsewhere
        }
        std::error_code ec;
        // The link is resolved so that replacing out.path later replaces the file it names and
        // leaves the link in place. st already describes that file, so the checks below judge it
        // and not the link.
        out.path = std::filesystem::canonical(host, ec);
        if (ec) {
            return ec.value();
        }
    }
    if (S_ISDIR(st.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(st.st_mode)) {
        return EACCES;
    }
    out.existed = true;
    // Drops the type bits and keeps permissions, set-id and sticky bits: 0100644 becomes 0644.
    out.mode = st.st_mode & 07777;
    return 0;
}

namespace {

int kindAt(int dirFd, const char* path, int flags, EntryKind& out) {
    struct statx sx {};
    if (::statx(dirFd, path, flags, STATX_TYPE | STATX_SIZE | STATX_NLINK, &sx) != 0) {
        return errno;
    }
    out.type = sx.stx_mode & S_IFMT;
    out.size = sx.stx_size;
    out.links = sx.stx_nlink;
    return 0;
}

}  // namespace

int kindOf(const std::filesystem::path& host, bool follow, EntryKind& out) {
    return kindAt(AT_FDCWD, host.c_str(), follow ? 0 : AT_SYMLINK_NOFOLLOW, out);
}

int kindOf(int fd, EntryKind& out) {
    // With AT_EMPTY_PATH the empty path makes statx describe the descriptor itself, so the answer
    // holds even if the name now refers to something else.
    return kindAt(fd, "", AT_EMPTY_PATH, out);
}

// Looks at the name first, opens, then checks the opened descriptor again, since the name may
// change in between. Only after that is the file truncated or handed to out, which stays untouched
// on failure.
int openRegular(const std::filesystem::path& host, int flags, Fd& out, bool* created) {
    if (created != nullptr) {
        *created = false;
    }
    // Creation, truncation and exclusiveness are handled by hand below, so O_RDWR | O_CREAT |
    // O_TRUNC opens an existing file with plain O_RDWR plus the two added flags. A caller's O_EXCL
    // therefore does not refuse an existing file.
    const int base = (flags & ~(O_CREAT | O_TRUNC | O_EXCL)) | O_NOCTTY | O_CLOEXEC;
    EntryKind kind;
    if (const int err = kindOf(host, true, kind); err == 0) {
        if (kind.type == S_IFDIR) {
            return EISDIR;
        }
        if (kind.type != S_IFREG) {
            return EACCES;
        }
        // Not blocking: should a FIFO have taken the file's place since, the open returns.
        Fd fd(::open(host.c_str(), base | O_NONBLOCK));
        if (!fd.valid()) {
            return errno;
        }
        EntryKind opened;
        if (const int openedErr = kindOf(fd.get(), opened); openedErr != 0) {
            return openedErr;
        }
        if (opened.type != S_IFREG) {
            return opened.type == S_IFDIR ? EISDIR : EACCES;
        }
        const int fl = ::fcntl(fd.get(), F_GETFL);
        // O_NONBLOCK was wanted for the open alone; the caller gets a descriptor with ordinary
        // blocking behaviour.
        if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0) {
            return errno;
        }
        if ((flags & O_TRUNC) != 0 && ::ftruncate(fd.get(), 0) != 0) {
            return errno;
        }
        out = std::move(fd);
        return 0;
    } else if (err != ENOENT) {
        return err;
    }
    // The look through links found nothing, so this one does not follow them: an entry found now
    // is a dangling link or has just appeared.
    if (kindOf(host, false, kind) == 0) {
        // A link to nothing; anything else was made by another program since the look above
        // (EEXIST, as the exclusive making below would give: the caller may open it now).
        return kind.type == S_IFLNK ? EACCES : EEXIST;
    }
    if ((flags & O_CREAT) == 0) {
        return ENOENT;
    }
    // O_EXCL makes the kernel refuse a name that appeared since the checks, so created is set to
    // true only for a file this call really made.
    Fd fd(::open(host.c_str(), base | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
    if (!fd.valid()) {
        return errno;
    }
    if (created != nullptr) {
        *created = true;
    }
    out = std::move(fd);
    return 0;
}

bool isBareDosName(std::string_view name) {
    // validName already refuses separators, drive colons, control bytes and ".".
    return validName(name) && name != "..";
}

}  // namespace dos::fsutil
