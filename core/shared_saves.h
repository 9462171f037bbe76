// Saving into a record file that other screens save into at the same time (a day's job file,
// CLIENT.DAT). Each save holds the file's own lock for its moment (a client save a share of
// the client file first, core/office_lock.h):
//   a new record takes its number under the lock (for a job the one after the file's last
//   record, its length read again), so that two saves never write one record;
//   a stored record is rewritten only while the file still holds what the screen showed.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include "core/client_record.h"

#include "core/office_lock.h"
#include "core/record_file.h"

namespace core {

enum class SaveResult {
    Saved,
    Full,     // no number left for a new record: nothing written
    Changed,  // the stored record differs from the one shown: nothing written
    Busy,     // a whole-office operation holds the office elsewhere: nothing written
    GivenUp,  // the operator gave up the wait for another screen: nothing written
};

struct SaveOutcome {
    SaveResult result = SaveResult::Saved;
    int number = 0;                  // the record written (or that would have been)
    std::optional<OfficeWork> busy;  // with Busy: what holds the office
};

// Writes rec as a new record of file, numbered by chooseNumber(file) under the lock (0: none
// left). Disk errors throw dos::DosError.
template <class Rec>
SaveOutcome saveNewRecord(RecordFileOf<Rec>& file, const Rec& rec,
                          const std::function<int(RecordFileOf<Rec>&)>& chooseNumber) {
    std::optional<ClientFileShare> share;  // a client save: none during a compression
    if constexpr (std::is_same_v<Rec, ClientRecord>) {
        share.emplace();
        if (!share->held()) {
            return {share->busy() ? SaveResult::Busy : SaveResult::GivenUp, 0, share->busy()};
        }
    }
    const RecordFileLock lock(file.records());
    if (!lock.held()) {
        return {SaveResult::GivenUp, 0, std::nullopt};
    }
    const int n = chooseNumber(file);
    if (n <= 0) {
        return {SaveResult::Full, 0, std::nullopt};
    }
    file.write(n, rec);  // synced before the lock is let go
    return {SaveResult::Saved, n, std::nullopt};
}

// Rewrites record n with rec when the file still holds shown there (any record when shown is
// empty). With Changed, onDisk holds the record as the file has it now. Disk errors throw
// dos::DosError.
template <class Rec>
SaveOutcome rewriteRecord(RecordFileOf<Rec>& file, int n, const Rec& rec,
                          const std::optional<Rec>& shown, Rec& onDisk) {
    std::optional<ClientFileShare> share;  // a client save: none during a compression
    if constexpr (std::is_same_v<Rec, ClientRecord>) {
        share.emplace();
        if (!share->held()) {
            return {share->busy() ? SaveResult::Busy : SaveResult::GivenUp, n, share->busy()};
        }
    }
    const RecordFileLock lock(file.records());
    if (!lock.held()) {
        return {SaveResult::GivenUp, n, std::nullopt};
    }
    if (shown) {
        file.read(n, onDisk);
        if (onDisk.toBytes() != shown->toBytes()) {
            return {SaveResult::Changed, n, std::nullopt};
        }
    }
    file.write(n, rec);
    return {SaveResult::Saved, n, std::nullopt};
}

}  // namespace core
