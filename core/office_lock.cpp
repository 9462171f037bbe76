#include "core/office_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "dos/error.h"
#include "dos/fs_util.h"
#include "dos/recordfile.h"

namespace core {

namespace {

constexpr LockRange kOfficeByte{0, 1};
constexpr LockRange kClientFormsByte{1, 1};
constexpr LockRange kClientFileByte{2, 1};

// The whole-office operations that replace or copy the client file.
bool takesClientFile(OfficeWork work) {
    return work == OfficeWork::Compression || work == OfficeWork::BackupMove;
}
constexpr off_t kWorkBytes = 16;
constexpr LockRange kProbeByte{100, 1};
constexpr off_t kInUseMark = off_t{1} << 40;
constexpr LockRange kInUseByte{kInUseMark, 1};
constexpr LockRange kRecordBytes{0, kInUseMark};

LockRange workByte(OfficeWork work) {
    return {kWorkBytes + static_cast<off_t>(work), 1};
}

Office* gOffice = nullptr;

// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Opens the lock file for reading and writing: only a regular file (a device or a FIFO planted
// at its name is left alone), a missing one made new, never through a link. -1 when it cannot.
// Another korvane starting at the same moment may make it between the look and the making: the
// second try opens the file it made.
int openLockFile(const std::filesystem::path& file, int* error = nullptr) {
    int err = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        dos::fsutil::Fd opened;
        err = dos::fsutil::openRegular(file, O_RDWR | O_CREAT, opened);
        if (err == 0) {
            return opened.release();
        }
        if (err != EEXIST) {
            break;
        }
    }
    if (error != nullptr) {
        *error = err;
    }
    return -1;
}

}  // namespace

std::string officeBusyText(OfficeWork work) {
    const char* what = "";
    switch (work) {
        case OfficeWork::Compression:
            what = "The client file is being compressed on another screen.";
            break;
        case OfficeWork::InitializeFile:
            what = "A job file is being initialized on another screen.";
            break;
        case OfficeWork::BackupMove:
            what = "Job files are being moved to a backup on another screen.";
            break;
        case OfficeWork::BillingRun:
            what = "The billing run is printing invoices on another screen.";
            break;
        case OfficeWork::BillingReport:
            what = "The billing report is being printed on another screen.";
            break;
        case OfficeWork::Envelopes:
            what = "Envelopes are being printed on another screen.";
            break;
        case OfficeWork::CourierReport:
            what = "The courier report is being made on another screen.";
            break;
        case OfficeWork::Setup:
            what = "The setup is being saved on another screen.";
            break;
    }
    return std::string(what) + "\rTry again when it is done.";
}

std::string clientFormsOpenText() {
    return "The client list is open on another screen.\rClose it there, then compress again.";
}

bool Office::locksWork(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / kLockFileName;
    Descriptor first{openLockFile(file)};
    Descriptor second{openLockFile(file)};
    if (first.fd < 0 || second.fd < 0) {
        return false;
    }
    struct stat a {};
    struct stat b {};
    if (::fstat(first.fd, &a) != 0 || ::fstat(second.fd, &b) != 0 || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino) {
        return false;
    }
    try {
        // Another korvane may be making the same check at this moment: its probe lock, seen
        // from here, shows the locks at work as well.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (tryLock(first.fd, LockMode::Exclusive, kProbeByte)) {
                const bool conflicts = !tryLock(second.fd, LockMode::Exclusive, kProbeByte);
                releaseLock(first.fd, kProbeByte);
                if (!conflicts) {
                    releaseLock(second.fd, kProbeByte);
                }
                return conflicts;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    } catch (const dos::DosError&) {
        return false;  // no locks on this file system
    }
}

Office::Office(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / kLockFileName;
    int err = 0;
    fd_ = openLockFile(file, &err);
    if (fd_ < 0) {
        dos::fsutil::throwErrno(err, file.string(), 0);
    }
}

Office::~Office() {
    if (gOffice == this) {
        gOffice = nullptr;
    }
    if (inUseFd_ >= 0) {
        ::close(inUseFd_);
    }
    ::close(fd_);  // every lock of this screen goes with it
}

bool Office::share(std::optional<OfficeWork>& busy) {
    busy.reset();
    if (shares_ > 0) {
        ++shares_;
        return true;
    }
    const bool taken = takeLock(fd_, LockMode::Shared, kClientFileByte, [this, &busy] {
        busy = workElsewhere();
        return busy.has_value();
    });
    if (taken) {
        ++shares_;
    }
    return taken;
}

void Office::unshare() {
    if (shares_ > 0 && --shares_ == 0 && works_ == 0) {
        releaseLock(fd_, kClientFileByte);
    }
}

Office::Outcome Office::take(OfficeWork work, std::optional<OfficeWork>& busy) {
    busy.reset();
    if (works_ > 0) {
        ++works_;
        return Outcome::Held;
    }
    const LockRange mine = workByte(work);
    if (!tryLock(fd_, LockMode::Exclusive, mine)) {
        busy = work;
        return Outcome::Busy;
    }
    if ((busy = workElsewhere())) {
        releaseLock(fd_, mine);
        return Outcome::Busy;
    }
    const bool taken = takeLock(fd_, LockMode::Exclusive, kOfficeByte, [this, &busy] {
        busy = workElsewhere();
        return busy.has_value();
    });
    if (!taken) {
        releaseLock(fd_, mine);
        return busy ? Outcome::Busy : Outcome::GivenUp;
    }
    // Other screens' reads and saves of the client file hold it for a moment each: they are
    // waited out.
    if (takesClientFile(work) && !takeLock(fd_, LockMode::Exclusive, kClientFileByte)) {
        releaseLock(fd_, kOfficeByte);
        releaseLock(fd_, mine);
        return Outcome::GivenUp;
    }
    // A screen that opens the client list reads the file under a share, so once the client file
    // is held no list can open anew; those already open are asked about now.
    if (work == OfficeWork::Compression && clientFormsOpenElsewhere()) {
        releaseLock(fd_, kClientFileByte);
        releaseLock(fd_, kOfficeByte);
        releaseLock(fd_, mine);
        return Outcome::ClientFormsOpen;
    }
    ++works_;
    worksKind_ = work;
    return Outcome::Held;
}

void Office::release(OfficeWork work) {
    (void)work;
    if (works_ > 0 && --works_ == 0) {
        if (takesClientFile(worksKind_)) {
            releaseLock(fd_, kClientFileByte);
            if (shares_ > 0) {
                tryLock(fd_, LockMode::Shared, kClientFileByte);
            }
        }
        releaseLock(fd_, kOfficeByte);
        releaseLock(fd_, workByte(worksKind_));
    }
}

bool Office::whenNoWholeOfficeWork(const std::function<void()>& f) {
    if (works_ > 0 || !tryLock(fd_, LockMode::Exclusive, kOfficeByte)) {
        return false;
    }
    try {
        f();
    } catch (...) {
        releaseLock(fd_, kOfficeByte);
        throw;
    }
    releaseLock(fd_, kOfficeByte);
    return true;
}

void Office::clientFormsOpened() {
    if (clientForms_++ == 0) {
        tryLock(fd_, LockMode::Shared, kClientFormsByte);  // only ever looked at by others
    }
}

void Office::clientFormsClosed() {
    if (clientForms_ > 0 && --clientForms_ == 0) {
        releaseLock(fd_, kClientFormsByte);
    }
}

void Office::markJobFileInUse(const std::filesystem::path& host) {
    if (host == inUsePath_ && inUseFd_ >= 0) {
        return;
    }
    if (inUseFd_ >= 0) {
        ::close(inUseFd_);
    }
    inUsePath_ = host;
    inUseFd_ = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (inUseFd_ >= 0) {
        try {
            tryLock(inUseFd_, LockMode::Shared, kInUseByte);
        } catch (const dos::DosError&) {
            // Without the mark a backup elsewhere only copies what it cannot tell apart.
        }
    }
}

bool Office::jobFileInUseElsewhere(const std::filesystem::path& host) const {
    const Descriptor file{::open(host.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        return false;
    }
    try {
        return lockedElsewhere(file.fd, LockMode::Exclusive, kInUseByte);
    } catch (const dos::DosError&) {
        return false;
    }
}

std::optional<OfficeWork> Office::workElsewhere() const {
    for (int k = 0; k < kOfficeWorkKinds; ++k) {
        const auto work = static_cast<OfficeWork>(k);
        if (lockedElsewhere(fd_, LockMode::Exclusive, workByte(work))) {
            return work;
        }
    }
    return std::nullopt;
}

bool Office::clientFormsOpenElsewhere() const {
    return lockedElsewhere(fd_, LockMode::Exclusive, kClientFormsByte);
}

Office* office() {
    return gOffice;
}

void setOffice(Office* office) {
    gOffice = office;
}

ClientFileShare::ClientFileShare() {
    Office* const o = office();
    if (o == nullptr || o->holdsWork()) {
        return;  // alone in the directory, or inside this screen's own whole-office operation
    }
    held_ = o->share(busy_);
    mine_ = held_;
}

ClientFileShare::~ClientFileShare() {
    if (mine_ && office() != nullptr) {
        office()->unshare();
    }
}

OfficeWorkLock::OfficeWorkLock(OfficeWork work) : work_(work) {
    Office* const o = office();
    if (o == nullptr) {
        return;
    }
    outcome_ = o->take(work, busy_);
    mine_ = outcome_ == Office::Outcome::Held;
}

OfficeWorkLock::~OfficeWorkLock() {
    if (mine_ && office() != nullptr) {
        office()->release(work_);
    }
}

RecordFileLock::RecordFileLock(dos::RecordFile& file) {
    if (office() == nullptr) {
        return;
    }
    fd_ = file.descriptor();
    held_ = takeLock(fd_, LockMode::Exclusive, kRecordBytes);
    if (!held_) {
        fd_ = -1;
    }
}

RecordFileLock::~RecordFileLock() {
    if (fd_ >= 0) {
        releaseLock(fd_, kRecordBytes);
    }
}

}  // namespace core
