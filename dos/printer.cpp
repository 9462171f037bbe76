// The printer ports LPT1 to LPT3: file, pipe and device targets of devices.cfg.
#include "dos/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "dos/basic.h"
#include "dos/clock.h"
#include "dos/error.h"
#include "dos/faults.h"
#include "dos/fs_util.h"
#include "dos/page_document.h"
#include "dos/printer_job.h"

namespace dos {

namespace {

using Kind = PrinterTarget::Kind;

// Only a relative path is joined to baseDir: "out/lpt1.txt" under "/work" becomes
// "/work/out/lpt1.txt". An absolute path, an empty one, or any path while baseDir is empty comes
// back unchanged.
std::string hostPathOf(const std::string& path, const std::string& baseDir) {
    if (path.empty() || path[0] == '/' || baseDir.empty()) {
        return path;
    }
    return (std::filesystem::path(baseDir) / path).string();
}

// How long a device may refuse output before the printer counts as not ready.
constexpr int kDeviceWaitMs = 30000;

// Without O_CREAT a missing node is an error, not a new file. O_NOCTTY keeps a terminal line from
// becoming the program's controlling terminal, and O_CLOEXEC keeps the descriptor out of the
// commands started for pipe: ports.
int openDevice(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Not owned: whoever calls setPrinters keeps the object alive while it is set. Null makes
// printers() use its fallback.
std::atomic<Printers*> currentPrinters{nullptr};

// A static inside the function is built at its first use, so a backend can be set even while other
// files' globals are still being initialised.
PageBackend& theBackend() {
    static PageBackend backend;
    return backend;
}

std::unique_ptr<PageDocument> openPages(const std::string& dir, const std::string& port,
                                        PrinterTarget::Paper paper, DateTime started) {
    if (!theBackend().open) {
        throw DosError(ErrorKind::DeviceUnavailable, port + ": this program prints no PDF files");
    }
    return theBackend().open(dir, port, paper, started);
}

}  // namespace

void setPageBackend(PageBackend backend) {
    theBackend() = std::move(backend);
}

const PageBackend& pageBackend() {
    return theBackend();
}

Printers::Printers(const DeviceConfig& config, std::string baseDir)
    : targets_(config.lpt), baseDir_(std::move(baseDir)) {
    // A target that gives no value is not reported here: ready answers false for its port, and
    // send throws DeviceUnavailable with the target's text.
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        parsed_[i] = parsePrinterTarget(targets_[i]);
    }
}

Printers::~Printers() {
    try {
        endDoc();
    } catch (...) {
        // The program is ending; a printer that is not ready has nobody left to tell.
    }
}

int Printers::index(std::string_view port) const {
    const std::string p = basic::upper(port);
    if (p == "LPT1") {
        return 0;
    }
    if (p == "LPT2") {
        return 1;
    }
    if (p == "LPT3") {
        return 2;
    }
    throw DosError(ErrorKind::BadFileNameOrNumber, std::string(port));
}

void Printers::select(std::string_view port) {
    // Looked up first, so that an unknown name throws before the run in progress is touched.
    const int i = index(port);
    // The old run ends while port_ and selected_ still name its port: endDoc may send a last form
    // feed through them, and port_ goes into the error text and the name of an unsent file. When
    // endDoc throws, the old port stays selected.
    if (runPort_ >= 0 && runPort_ != i) {
        endDoc();
    }
    port_ = "LPT" + std::to_string(i + 1);
    selected_ = i;
}

void Printers::print(std::string_view text) {
    send(text);
}

void Printers::printLine(std::string_view text) {
    send(text, "\r\n");
}

void Printers::newPage() {
    send("\f");
}

void Printers::endSheet() {
    const int i = selected_;
    if (feedsItself()) {
        send("\f");
        return;
    }
    sheetOpen_ = false;
    const auto& t = parsed_[static_cast<std::size_t>(i)];
    // held_ is above 0 only for file and device runs, so a pdf: run passes by here with nothing to
    // do.
    if (runPort_ == i && t && (t->kind == Kind::Pipe || held_ > 0)) {
        // A hand-fed printer: the sheet reaches it now, before the operator is asked for the
        // next one.
        try {
            checkFault(FileOp::Print);
        } catch (const DosError&) {
            failRun();
            throw;
        }
        // flushRun also ends the run, so the next sheet starts a new job. writeHeld leaves the
        // file or device open, and the run goes on.
        if (t->kind == Kind::Pipe) {
            flushRun();
        } else {
            writeHeld();
        }
    }
}

void Printers::deliver() {
    if (runPort_ < 0 || held_ == 0) {
        return;
    }
    try {
        checkFault(FileOp::Print);
    } catch (const DosError&) {
        failRun();
        throw;
    }
    writeHeld();
}

bool Printers::feedsItself() const {
    const auto& t = parsed_[static_cast<std::size_t>(selected_)];
    return t && t->feed == PrinterTarget::Feed::Tray;
}

DeliveryWatch Printers::watchNow() const {
    // A watch that was set wins over the maker. With neither, the empty watch returned means that
    // nobody is asked during the delivery.
    if (watch_) {
        return watch_;
    }
    return watchMaker_ ? watchMaker_() : DeliveryWatch{};
}

// Checks for an armed fault, opens the target at the run's first byte, then passes the bytes on by
// kind: a pipe collects them in run_, a pdf: document draws them at once, a file or device gets
// them through the block. text and more stay two views, so that a line and its CR LF need not be
// joined into a new string.
void Printers::send(std::string_view text, std::string_view more) {
    const int i = selected_;
    try {
        checkFault(FileOp::Print);
    } catch (const DosError&) {
        failRun({text, more});
        throw;
    }
    const auto& target = parsed_[static_cast<std::size_t>(i)];
    if (!target) {
        throw DosError(ErrorKind::DeviceUnavailable,
                       port_ + ": " + targets_[static_cast<std::size_t>(i)]);
    }
    const PrinterTarget& t = *target;
    if (runPort_ >= 0 && runPort_ != i) {
        endDoc();
    }
    runPort_ = i;
    if (t.kind == Kind::Pipe) {
        run_ += text;
        run_ += more;
    } else if (t.kind == Kind::Pdf) {
        // Copied before the write, so that run_ already has this call's bytes when the write
        // fails; that is why failRun below is given none.
        if (keepUnsent_) {
            run_ += text;
            run_ += more;
        }
        try {
            if (!pdf_) {
                pdf_ = openPages(hostPathOf(t.arg, baseDir_), port_, t.paper, now());
            }
            pdf_->write(text);
            if (!more.empty()) {
                pdf_->write(more);
            }
        } catch (const DosError&) {
            failRun();  // a run kept is in run_ whole
            throw;
        }
    } else {
        if (fd_ < 0) {
            const std::string path = hostPathOf(t.arg, baseDir_);
            // Non-blocking: a FIFO nobody reads is a printer that is not there, not a wait.
            fd_ = t.kind == Kind::File
                      ? ::open(path.c_str(),
                               O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                               0666)
                      : openDevice(path);
            if (fd_ < 0) {
                // Saved at once, because the calls failRun makes can change errno.
                const int err = errno;
                failRun({text, more});
                throw DosError(ErrorKind::DeviceUnavailable,
                               port_ + ": " + path + ": " + std::strerror(err));
            }
        }
        // When this throws, the run is already closed and sheetOpen_ stays false, since the lines
        // below are skipped.
        hold(text, more);  // printed() counts them as they are written
        if (!more.empty() || !text.empty()) {
            sheetOpen_ = (more.empty() ? text : more).back() != '\f';
        }
        return;
    }
    const std::string_view last = more.empty() ? text : more;
    // The last byte of the call decides: after printLine the sheet is open, after newPage it is
    // not. An empty call changes nothing.
    if (!last.empty()) {
        sheetOpen_ = last.back() != '\f';
    }
    // For pipe and pdf: targets the bytes count as printed when they are accepted here, before the
    // command has run or the file has its name.
    if (keepPrinted_) {
        printed_[static_cast<std::size_t>(i)] += text;
        printed_[static_cast<std::size_t>(i)] += more;
    }
}

// Keeps held_ below kBlock between calls: a call that exactly fills the block has it written at
// once. For example, with 1048570 bytes held, a text of 10 and a line end of 2 do not fit: 6 bytes
// of the text complete the block of 1048576, it is written, and the other 4 and the line end start
// the next one.
void Printers::hold(std::string_view text, std::string_view more) {
    const std::size_t n = text.size() + more.size();
    if (block_.empty()) {
        block_.resize(kBlock);
    }
    const auto append = [this](std::string_view bytes) {
        if (!bytes.empty()) {
            std::memcpy(block_.chars() + held_, bytes.data(), bytes.size());
            held_ += bytes.size();
        }
    };
    if (held_ + n < kBlock) {
        append(text);
        append(more);
        return;
    }
    if (n >= kBlock) {
        // A block of its own: written as it is, after what the block holds.
        if (held_ > 0) {
            const std::string_view held(block_.chars(), held_);
            // Cleared before the write, here and below: if it fails, failRun adds whatever held_
            // still counts to the rest writeOut hands it, and the bytes would be kept twice.
            held_ = 0;
            writeOut(held, text, more);
        }
        // The line end goes along as unsent, so that it is kept too when writing the text fails.
        writeOut(text, more);
        writeOut(more);
        return;
    }
    // The block filled up and written; the rest of the call starts the next one.
    std::size_t room = kBlock - held_;
    const std::size_t fromText = std::min(room, text.size());
    append(text.substr(0, fromText));
    text.remove_prefix(fromText);
    room -= fromText;
    const std::size_t fromMore = std::min(room, more.size());
    append(more.substr(0, fromMore));
    more.remove_prefix(fromMore);
    held_ = 0;
    writeOut(std::string_view(block_.chars(), kBlock), text, more);
    // Reached only when the write succeeded. Both views now begin after the bytes already copied,
    // and together they are shorter than a block.
    append(text);
    append(more);
}

void Printers::writeHeld() {
    if (held_ == 0) {
        return;
    }
    const std::string_view held(block_.chars(), held_);
    held_ = 0;
    writeOut(held);
}

// The unsent views are not written here; they are the bytes that follow in the same call, kept
// after the untaken rest if this write fails.
void Printers::writeOut(std::string_view bytes, std::string_view unsentA,
                        std::string_view unsentB) {
    if (bytes.empty()) {
        return;
    }
    const auto port = static_cast<std::size_t>(runPort_);
    std::string_view rest = bytes;
    const int err = printer::writeWatched(fd_, rest, watchNow(), std::chrono::steady_clock::now(),
                                          std::chrono::milliseconds(kDeviceWaitMs));
    // rest is what the target did not take: if 300 of 1000 bytes remain, the first 700 count as
    // printed, even though the write failed.
    if (keepPrinted_) {
        printed_[port].append(bytes.data(), bytes.size() - rest.size());
    }
    if (err == 0) {
        return;
    }
    const PrinterTarget& t = *parsed_[port];
    const std::string path = hostPathOf(t.arg, baseDir_);
    failRun({rest, unsentA, unsentB});
    // ENOSPC means out of paper only on a device; on a file it is a full disk and stays DeviceIO.
    // A timeout or an abandoned delivery is a DeviceFault on a device only.
    const bool device = t.kind == Kind::Device;
    const ErrorKind kind = device && err == ENOSPC ? ErrorKind::OutOfPaper
                           : device && (err == ETIMEDOUT || err == ECANCELED)
                               ? ErrorKind::DeviceFault
                               : ErrorKind::DeviceIO;
    throw DosError(kind, port_ + ": " + path + ": " +
                             (err == ECANCELED ? "printing abandoned" : std::strerror(err)));
}

void Printers::failRun(std::initializer_list<std::string_view> undelivered) {
    const std::string_view held(block_.chars(), held_);
    held_ = 0;
    // The parts stand in the order they were printed: collected or held bytes first, then those of
    // the failed call. Five places are enough for the three views writeOut passes.
    std::string_view parts[5] = {run_, held};
    std::size_t n = 2;
    for (const std::string_view part : undelivered) {
        if (n < std::size(parts)) {
            parts[n++] = part;
        }
    }
    // Must come before run_ is cleared, as the first part is a view into it. Resetting pdf_ then
    // abandons the document, which removes its temporary file.
    keepUnsentBytes({parts[0], parts[1], parts[2], parts[3], parts[4]});
    run_.clear();
    pdf_.reset();
    closeRun();
}

void Printers::keepUnsentBytes(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    if (!keepUnsent_ || size == 0) {
        return;
    }
    const std::string stamp = fileStamp(now());
    for (int n = 1; n < 1000; ++n) {
        const std::string name =
            port_ + "-UNSENT-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".PRN";
        const std::string path = hostPathOf(name, baseDir_);
        // O_EXCL makes the check and the creation one step, so an earlier file is never
        // overwritten. A name already taken leads to the next: no suffix first, then "-2", up to
        // "-999".
        fsutil::Fd fd(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return;  // the bytes cannot be kept either: the failure says what there is to say
        }
        int err = 0;
        for (const std::string_view part : parts) {
            if (err == 0) {
                err = fsutil::writeAll(fd.get(), part);
            }
        }
        // The file's data is synced first, then its directory entry, and only then is the name
        // stored for takeUnsent; a file that could not be written whole is removed.
        if (err == 0 && ::fsync(fd.get()) != 0) {
            err = errno;
        }
        fd.close();
        if (err != 0) {
            ::unlink(path.c_str());
            return;
        }
        fsutil::syncDirectory(std::filesystem::path(path).parent_path());
        unsent_ = name;
        return;
    }
}

std::string Printers::takeUnsent() {
    std::string name;
    name.swap(unsent_);
    return name;
}

void Printers::closeRun() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    held_ = 0;
    runPort_ = -1;
    sheetOpen_ = false;
}

void Printers::endDoc() {
    if (runPort_ < 0) {
        return;
    }
    const auto& t = parsed_[static_cast<std::size_t>(runPort_)];
    // Goes through send like any other output, so it can fail and end the run by throwing. It
    // relies on the selected port still being the run's port, which select ensures.
    if (sheetOpen_ && t && t->feed == PrinterTarget::Feed::Tray) {
        send("\f");  // the last sheet ends
    }
    try {
        checkFault(FileOp::Print);
    } catch (const DosError&) {
        failRun();
        throw;
    }
    sheetOpen_ = false;
    if (pdf_) {
        // Moved out first, so that the document is destroyed when this block is left, whether or
        // not finish throws. On a failure, failRun can still keep the run's bytes from run_.
        std::unique_ptr<PageDocument> doc = std::move(pdf_);
        try {
            lastPdf_ = doc->finish();
        } catch (const DosError&) {
            failRun();
            throw;
        }
        run_.clear();
        runPort_ = -1;
        return;
    }
    if (fd_ >= 0) {
        writeHeld();  // the run fails when the printer does not take it
        const int fd = fd_;
        // Both are cleared before the close, so that a close that fails leaves no run open and the
        // descriptor is not closed a second time.
        fd_ = -1;
        runPort_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throw DosError(ErrorKind::DeviceIO, port_ + ": " + std::strerror(errno));
        }
        return;
    }
    flushRun();
}

void Printers::flushRun() {
    const auto port = static_cast<std::size_t>(runPort_);
    // The run is over before the command starts: if the command fails, neither a later endDoc nor
    // the destructor sends the job again. An empty job starts no command.
    runPort_ = -1;
    std::string job;
    job.swap(run_);
    if (job.empty()) {
        return;
    }
    try {
        printer::runJob(parsed_[port]->arg, baseDir_, job, watchNow());
    } catch (const DosError&) {
        // The whole job is kept, even if the command had read part of it before it failed.
        keepUnsentBytes({job});
        throw;
    }
}

bool Printers::ready(std::string_view port) const {
    const auto i = static_cast<std::size_t>(index(port));
    if (faultArmed(FileOp::Print)) {
        return false;
    }
    if (!parsed_[i]) {
        return false;
    }
    const PrinterTarget& t = *parsed_[i];
    switch (t.kind) {
        case Kind::File: {
            const std::string path = hostPathOf(t.arg, baseDir_);
            struct stat st {};
            // An existing file must be writable and not a directory. For a missing one the
            // directory must allow a new entry, which takes both write and search permission; a
            // bare name has an empty parent and is looked for in ".".
            if (::stat(path.c_str(), &st) == 0) {
                return !S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
            }
            std::string dir = std::filesystem::path(path).parent_path().string();
            if (dir.empty()) {
                dir = ".";
            }
            return ::access(dir.c_str(), W_OK | X_OK) == 0;
        }
        case Kind::Device: {
            fsutil::Fd fd(openDevice(hostPathOf(t.arg, baseDir_)));
            if (!fd.valid()) {
                return false;
            }
            struct pollfd p {
                fd.get(), POLLOUT, 0
            };
            // The zero timeout makes this a look, not a wait: a device that is busy at this moment
            // counts as not ready.
            return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0 &&
                   (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        }
        case Kind::Pipe:
            return printer::commandFound(t.arg, baseDir_);
        case Kind::Pdf: {
            if (!pageBackend().fontFile || pageBackend().fontFile().empty()) {
                return false;
            }
            // The directory, or the nearest one that exists to make it in, takes new files.
            std::filesystem::path dir = std::filesystem::absolute(hostPathOf(t.arg, baseDir_));
            std::error_code ec;
            // Climbs to the nearest existing directory: for "/data/out/pdf" with only "/data"
            // there, it tests "/data". The path is absolute, so the climb ends at the root at the
            // latest.
            while (!std::filesystem::exists(dir, ec) && dir.has_relative_path()) {
                dir = dir.parent_path();
            }
            return std::filesystem::is_directory(dir, ec) &&
                   ::access(dir.c_str(), W_OK | X_OK) == 0;
        }
    }
    return false;
}

const std::string& Printers::printed(std::string_view port) const {
    return printed_[static_cast<std::size_t>(index(port))];
}

Printers& printers() {
    Printers* p = currentPrinters.load();
    if (p != nullptr) {
        return *p;
    }
    // Nothing set: the ports of the defaults, printing into the working directory.
    static Printers fallback(DeviceConfig::defaults(""), std::filesystem::current_path().string());
    return fallback;
}

void setPrinters(Printers* p) {
    currentPrinters.store(p);
}

PrintRun::PrintRun(Unsent unsent)
    : printers_(printers()), outer_(!printers_.inCommand_), keptBefore_(printers_.keepUnsent_) {
    printers_.inCommand_ = true;
    // An inner guard with Dropped does not switch off the keeping an outer one asked for.
    if (unsent == Unsent::Kept) {
        printers_.keepUnsent_ = true;
    }
}

PrintRun::~PrintRun() {
    if (outer_) {
        try {
            printers_.endDoc();
        } catch (...) {
            // Reported by nobody: the command is on its way out with its own failure.
        }
        printers_.inCommand_ = false;
    }
    // Restored only after endDoc, so that a last delivery that fails still has its bytes kept
    // under this guard's setting.
    printers_.keepUnsent_ = keptBefore_;
}

}  // namespace dos
