// The printer ports LPT1 to LPT3: file, pipe and device targets of devices.cfg.
#include "dos/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

std::string hostPathOf(const std::string& path, const std::string& baseDir) {
    if (path.empty() || path[0] == '/' || baseDir.empty()) {
        return path;
    }
    return (std::filesystem::path(baseDir) / path).string();
}

// How long a device may refuse output before the printer counts as not ready.
constexpr int kDeviceWaitMs = 30000;

int openDevice(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

std::atomic<Printers*> currentPrinters{nullptr};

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
    const int i = index(port);
    if (runPort_ >= 0 && runPort_ != i) {
        endDoc();
    }
    port_ = "LPT" + std::to_string(i + 1);
}

void Printers::print(std::string_view text) {
    send(text);
}

void Printers::printLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    send(line);
}

void Printers::newPage() {
    send("\f");
}

void Printers::endSheet() {
    const int i = index(port_);
    if (feedsItself()) {
        send("\f");
        return;
    }
    sheetOpen_ = false;
    const auto& t = parsed_[static_cast<std::size_t>(i)];
    if (runPort_ == i && t && t->kind == Kind::Pipe) {
        // A hand-fed printer: the sheet reaches it now, before the operator is asked for the
        // next one.
        try {
            checkFault(FileOp::Print);
        } catch (const DosError&) {
            failRun();
            throw;
        }
        flushRun();
    }
}

bool Printers::feedsItself() const {
    const auto& t = parsed_[static_cast<std::size_t>(index(port_))];
    return t && t->feed == PrinterTarget::Feed::Tray;
}

DeliveryWatch Printers::watchNow() const {
    if (watch_) {
        return watch_;
    }
    return watchMaker_ ? watchMaker_() : DeliveryWatch{};
}

void Printers::send(std::string_view bytes) {
    const int i = index(port_);
    try {
        checkFault(FileOp::Print);
    } catch (const DosError&) {
        failRun(bytes);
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
        run_ += bytes;
    } else if (t.kind == Kind::Pdf) {
        if (keepUnsent_) {
            run_ += bytes;
        }
        try {
            if (!pdf_) {
                pdf_ = openPages(hostPathOf(t.arg, baseDir_), port_, t.paper, now());
            }
            pdf_->write(bytes);
        } catch (const DosError&) {
            failRun(keepUnsent_ ? std::string_view() : bytes);
            throw;
        }
    } else {
        const std::string path = hostPathOf(t.arg, baseDir_);
        if (fd_ < 0) {
            // Non-blocking: a FIFO nobody reads is a printer that is not there, not a wait.
            fd_ = t.kind == Kind::File
                      ? ::open(path.c_str(),
                               O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                               0666)
                      : openDevice(path);
            if (fd_ < 0) {
                const int err = errno;
                failRun(bytes);
                throw DosError(ErrorKind::DeviceUnavailable,
                               port_ + ": " + path + ": " + std::strerror(err));
            }
        }
        std::string_view rest = bytes;
        const int err =
            printer::writeWatched(fd_, rest, watchNow(), std::chrono::steady_clock::now(),
                                  std::chrono::milliseconds(kDeviceWaitMs));
        if (err != 0) {
            const std::string_view taken = bytes.substr(0, bytes.size() - rest.size());
            if (keepPrinted_) {
                printed_[static_cast<std::size_t>(i)] += taken;
            }
            failRun(rest);
            const bool device = t.kind == Kind::Device;
            const ErrorKind kind = device && err == ENOSPC ? ErrorKind::OutOfPaper
                                   : device && (err == ETIMEDOUT || err == ECANCELED)
                                       ? ErrorKind::DeviceFault
                                       : ErrorKind::DeviceIO;
            throw DosError(kind,
                           port_ + ": " + path + ": " +
                               (err == ECANCELED ? "printing abandoned" : std::strerror(err)));
        }
    }
    if (!bytes.empty()) {
        sheetOpen_ = bytes.back() != '\f';
    }
    if (keepPrinted_) {
        printed_[static_cast<std::size_t>(i)] += bytes;
    }
}

void Printers::failRun(std::string_view undelivered) {
    keepUnsentBytes(run_, undelivered);
    run_.clear();
    pdf_.reset();
    closeRun();
}

void Printers::keepUnsentBytes(std::string_view pending, std::string_view undelivered) {
    if (!keepUnsent_ || (pending.empty() && undelivered.empty())) {
        return;
    }
    const std::string stamp = fileStamp(now());
    for (int n = 1; n < 1000; ++n) {
        const std::string name =
            port_ + "-UNSENT-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".PRN";
        const std::string path = hostPathOf(name, baseDir_);
        fsutil::Fd fd(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return;  // the bytes cannot be kept either: the failure says what there is to say
        }
        int err = fsutil::writeAll(fd.get(), pending);
        if (err == 0) {
            err = fsutil::writeAll(fd.get(), undelivered);
        }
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
    runPort_ = -1;
    sheetOpen_ = false;
}

void Printers::endDoc() {
    if (runPort_ < 0) {
        return;
    }
    const auto& t = parsed_[static_cast<std::size_t>(runPort_)];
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
        const int fd = fd_;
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
    runPort_ = -1;
    std::string job;
    job.swap(run_);
    if (job.empty()) {
        return;
    }
    try {
        printer::runJob(parsed_[port]->arg, baseDir_, job, watchNow());
    } catch (const DosError&) {
        keepUnsentBytes(job, {});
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
    printers_.keepUnsent_ = keptBefore_;
}

}  // namespace dos
