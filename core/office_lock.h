// Several operators in one data directory: the office lock on KORVANE.LCK that every korvane of
// the directory shares, and the locks each save takes on the file it writes.
//
// KORVANE.LCK holds no data; its bytes are lock places (core/file_lock.h):
//   byte 0        the office: exclusive for a whole-office operation (compression, Initialize
//                 File, backup Move, the billing run and reports, Setup's save), one at a time;
//   byte 1        shared by every screen that has the client list or client editor open;
//   byte 2        the client file: shared by each read and save of CLIENT.DAT for its moment,
//                 exclusive for the whole-office operations that replace or copy it
//                 (compression, backup Move);
//   bytes 16..23  exclusive while the whole-office operation of that kind runs, so that the
//                 others can tell the operator what holds the office.
// A job file in use on a screen carries a shared lock on its byte 2^40, far beyond its last
// record; a save locks the file's bytes before it.
// A save takes its file (the day file or CLIENT.DAT) exclusively for its moment; a client
// save, like every read of the client file, shares the client file's byte first. Job saves
// wait for no whole-office operation: the backup never deletes a job file a screen has in use.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/data_dir_lock.h"
#include "core/file_lock.h"

namespace dos {
class RecordFile;
}

namespace core {

// The whole-office operations.
enum class OfficeWork {
    Compression,
    InitializeFile,
    BackupMove,
    BillingRun,
    BillingReport,
    Envelopes,
    CourierReport,
    Setup,
};
inline constexpr int kOfficeWorkKinds = 8;

// What the operator is told while another screen runs it: two lines, "\r" between them
// ("The client file is being compressed on another screen." / "Try again when it is done.").
std::string officeBusyText(OfficeWork work);
// What compression is told while another screen has the client list or editor open.
std::string clientFormsOpenText();

class Office {
  public:
    static constexpr const char* kLockFileName = DataDirLock::kLockFileName;

    // Whether the locks of the directory serve several operators: a lock taken through one
    // opening of the lock file conflicts with one through a second, separate opening, and the
    // second opening finds the file the first one made. A network share mounted without lock
    // support fails it.
    static bool locksWork(const std::filesystem::path& dir);

    // Opens the lock file of dir (made when missing). Throws dos::DosError when it cannot.
    explicit Office(const std::filesystem::path& dir);
    ~Office();
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    // ---- What this screen holds (used by the guards below). ----
    // A share of the client file; false when a whole-office operation that replaces or copies
    // it runs elsewhere (busy tells which) or the wait was given up (busy empty).
    bool share(std::optional<OfficeWork>& busy);
    void unshare();
    // The office for one whole-office operation.
    enum class Outcome { Held, Busy, ClientFormsOpen, GivenUp };
    Outcome take(OfficeWork work, std::optional<OfficeWork>& busy);
    void release(OfficeWork work);
    bool holdsWork() const { return works_ > 0; }

    // Runs f holding the office alone for its moment when no whole-office operation runs
    // elsewhere (the files they replace are then whole); false, f not run, when one does.
    bool whenNoWholeOfficeWork(const std::function<void()>& f);

    // The client list and client editor of this screen: open and closed in pairs.
    void clientFormsOpened();
    void clientFormsClosed();

    // The job file in use on this screen (its host path): marked by a shared lock beyond any
    // record, so that a backup Move on another screen keeps it. Again with the same file: no
    // change.
    void markJobFileInUse(const std::filesystem::path& host);
    // Whether another screen has the job file host in use.
    bool jobFileInUseElsewhere(const std::filesystem::path& host) const;

    // The whole-office operation running elsewhere, if any.
    std::optional<OfficeWork> workElsewhere() const;
    bool clientFormsOpenElsewhere() const;

    int descriptor() const { return fd_; }

  private:
    int fd_ = -1;
    int shares_ = 0;  // nested shares of this screen
    int works_ = 0;   // whole-office operations of this screen (nested)
    OfficeWork worksKind_ = OfficeWork::Compression;  // the outermost one
    int clientForms_ = 0;                             // client forms open on this screen
    int inUseFd_ = -1;                                // the job file in use, for its mark
    std::filesystem::path inUsePath_;
};

// The office of the run; none (nullptr) where korvane works alone in its directory, and then
// every guard below holds at once.
Office* office();
void setOffice(Office* office);

// A share of the client file for a save or a read of CLIENT.DAT, for the guard's life.
class ClientFileShare {
  public:
    ClientFileShare();
    ~ClientFileShare();
    ClientFileShare(const ClientFileShare&) = delete;
    ClientFileShare& operator=(const ClientFileShare&) = delete;

    bool held() const { return held_; }
    // When not held: the operation that holds the client file elsewhere (empty when the
    // operator gave the wait up).
    const std::optional<OfficeWork>& busy() const { return busy_; }

  private:
    bool held_ = true;
    bool mine_ = false;
    std::optional<OfficeWork> busy_;
};

// The office for one whole-office operation, for the guard's life.
class OfficeWorkLock {
  public:
    explicit OfficeWorkLock(OfficeWork work);
    ~OfficeWorkLock();
    OfficeWorkLock(const OfficeWorkLock&) = delete;
    OfficeWorkLock& operator=(const OfficeWorkLock&) = delete;

    bool held() const { return outcome_ == Office::Outcome::Held; }
    Office::Outcome outcome() const { return outcome_; }
    const std::optional<OfficeWork>& busy() const { return busy_; }

  private:
    OfficeWork work_;
    Office::Outcome outcome_ = Office::Outcome::Held;
    bool mine_ = false;
    std::optional<OfficeWork> busy_;
};

// An exclusive lock on a whole record file through its open description, for one save; none
// without an office. Waits while another screen saves into the file.
class RecordFileLock {
  public:
    explicit RecordFileLock(dos::RecordFile& file);
    ~RecordFileLock();
    RecordFileLock(const RecordFileLock&) = delete;
    RecordFileLock& operator=(const RecordFileLock&) = delete;

    bool held() const { return held_; }

  private:
    int fd_ = -1;
    bool held_ = true;
};

}  // namespace core
