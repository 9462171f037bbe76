// Utility > Compress Datafile: the warning, the compression and its messages.
#include "clients/compression.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "boxes/messages.h"
#include "boxes/please_wait.h"
#include "core/client_file.h"
#include "core/client_record.h"
#include "core/office_lock.h"
#include "core/record_layout.h"
#include "dos/aligned_buffer.h"
#include "dos/basic.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/recordfile.h"
#include "toolkit/toolkit.h"

namespace clients {

namespace {

constexpr std::size_t kRecord = core::ClientRecord::kSize;
constexpr std::int64_t kProgressStep = 2048;
constexpr std::size_t kPieceBytes = 512 * kRecord;  // the old file is read 512 records at a time
constexpr int kWaitTop = 3;                         // the window's row during the compression
constexpr int kWaitDesignTop = 9;                   // and as designed

// The records the program counts in a file of this length: the length / 127 rounded to the
// nearest whole number (127 is odd, so there is never a half).
std::int64_t recordsIn(std::uint64_t length) {
    return static_cast<std::int64_t>((length + kRecord / 2) / kRecord);
}

// Whether CLIENT.DAT is the new file after a failed replace. The new file is always shorter
// than the old one, so its length tells.
bool replacedBy(const dos::FileSystem& fs, std::uint64_t newLength, std::uint64_t oldLength) {
    try {
        const std::uint64_t now = fs.fileSize(core::ClientFile::kFileName);
        return now == newLength && now != oldLength;
    } catch (const dos::DosError&) {
        return false;
    }
}

// The counters as the scan goes: the records read before the current one, and the kept ones
// written before the last (nothing while none is kept).
void showProgress(Waitfr& wait, std::int64_t read, std::int64_t kept) {
    wait.Label2.SetCaption("Old file #" + dos::basic::str(read));
    if (kept > 0) {
        wait.Label3.SetCaption("New file #" + dos::basic::str(kept - 1));
    }
}

void sound(int hz) {
    tk::tone(hz, dos::kTickMs);
}

// A failure of the compression, told as the client file's other operations tell theirs.
void reportFailure(const dos::DosError& e) {
    sound(100);
    if (e.kind() == dos::ErrorKind::DiskFull) {
        boxes::ShowDiskFull(core::workingDrive());
    } else {
        boxes::ShowDriveError(core::workingDrive());
    }
}

void closeWaitWindow() {
    if (tk::isLoaded<Waitfr>()) {
        tk::form<Waitfr>().SetTop(kWaitDesignTop);
        tk::unload<Waitfr>();
    }
}

// The scan of the old file, fed its bytes in order a piece at a time, each piece beginning
// at the start of a record.
class ClientScan {
  public:
    ClientScan(std::uint64_t length, const CompressionProgress& progress)
        : last_(recordsIn(length)), progress_(progress) {
        out_.oldCount = last_;
        out_.numbers.newNumber.assign(static_cast<std::size_t>(last_) + 1, 0);
        out_.bytes.reserve(static_cast<std::size_t>(last_) * kRecord);
    }

    void feed(std::string_view bytes) {
        for (std::size_t start = 0; start < bytes.size() && next_ <= last_;
             start += kRecord, ++next_) {
            if (progress_ && (next_ - 1) % kProgressStep == 0) {
                progress_(next_ - 1, kept_);
            }
            if (bytes[start] == core::kVacantMark) {
                continue;
            }
            ++kept_;
            out_.numbers.newNumber[static_cast<std::size_t>(next_)] =
                static_cast<std::int32_t>(kept_);
            const std::size_t have = std::min(kRecord, bytes.size() - start);
            if (have == kRecord) {
                out_.bytes.append(bytes.substr(start, have));
                continue;
            }
            // A partial last record, read as the program reads it: blanks for its missing
            // text, 0 for a missing billing code.
            core::ClientRecord::Bytes rec{};
            std::memcpy(rec.data(), bytes.data() + start, have);
            core::layout::blankFrom<core::ClientRecord>(rec, have);
            out_.bytes.append(reinterpret_cast<const char*>(rec.data()), rec.size());
        }
    }

    CompressedClients finish() && {
        out_.newCount = kept_;
        out_.numbers.newCount = static_cast<std::int32_t>(kept_);
        if (progress_) {
            progress_(last_, kept_);
        }
        return std::move(out_);
    }

  private:
    std::int64_t last_;
    const CompressionProgress& progress_;
    std::int64_t next_ = 1;  // the number of the next record fed
    std::int64_t kept_ = 0;
    CompressedClients out_;
};

// Reads the old file in pieces of whole records and scans them.
CompressedClients scanFile(dos::FileSystem& fs, std::string_view name,
                           const CompressionProgress& progress, std::uint64_t& length) {
    dos::RecordFile file(fs, name, kPieceBytes);
    length = file.length();
    ClientScan scan(length, progress);
    dos::AlignedBuffer piece(kPieceBytes);
    for (std::uint64_t start = 0, n = 1; start < length; start += kPieceBytes, ++n) {
        file.read(static_cast<std::int64_t>(n), piece.span());
        const std::size_t have =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, length - start));
        scan.feed(std::string_view(reinterpret_cast<const char*>(piece.data()), have));
    }
    file.close();
    return std::move(scan).finish();
}

}  // namespace

CompressedClients compressClientBytes(std::string_view oldFile,
                                      const CompressionProgress& progress) {
    ClientScan scan(oldFile.size(), progress);
    scan.feed(oldFile);
    return std::move(scan).finish();
}

CompressionResult compressClientFiles(const CompressionProgress& progress) {
    dos::FileSystem& fs = dos::files();
    CompressionResult result;
    bool kept = false;
    try {
        // The whole office is held: nothing writes CLIENT.DAT from the scan to its replacement.
        std::uint64_t oldLength = 0;
        result.clients = scanFile(fs, core::ClientFile::kFileName, progress, oldLength);
        if (result.clients.newCount == result.clients.oldCount) {
            // Nothing vacant: CLIENT.DAT stays as it is, CLIENT.OLD a copy of it.
            fs.copy(core::ClientFile::kFileName, kOldClientFile,
                    dos::FileSystem::CopyCheck::SyncedOverLink);  // whole or not at all
            return result;
        }
        // CLIENT.OLD becomes a second name of the old file (or a synced copy of it where the
        // drive holds no second name), on the disk before the new CLIENT.DAT takes the old
        // one's place under its name: at every moment CLIENT.DAT is the old file or the new.
        fs.linkOrCopy(core::ClientFile::kFileName, kOldClientFile);
        kept = true;
        try {
            // A temporary file beside CLIENT.DAT, written, synced, then put in its place.
            fs.replaceAll(core::ClientFile::kFileName, result.clients.bytes);
        } catch (const dos::DosError& e) {
            if (!replacedBy(fs, result.clients.bytes.size(), oldLength)) {
                throw;
            }
            result.lateError = e;
        }
        result.replaced = true;
        return result;
    } catch (const dos::DosError&) {
        if (kept) {
            try {
                fs.remove(kOldClientFile);  // CLIENT.DAT is as it was: CLIENT.OLD is not needed
            } catch (const dos::DosError&) {
                // It stays, the unchanged file under a second name.
            }
        }
        throw;
    }
}

void CompressDatafile() {
    sound(100);
    sound(200);
    sound(300);
    if (tk::MsgBox("     Continuing will change client numbers\r"
                   "Please see FILES help if unsure before proceeding",
                   tk::MbOkCancel, "WARNING!") != tk::IdOk) {
        return;
    }
    // The whole office: no other screen reads or writes the client file meanwhile, and none
    // has its client list or editor open.
    boxes::RunAsOfficeWork(core::OfficeWork::Compression, CompressClientFile);
}

void CompressClientFile() {
    dos::FileSystem& fs = dos::files();
    const std::string datName(core::ClientFile::kFileName);
    const std::string oldName(kOldClientFile);
    try {
        if (!fs.exists(datName)) {
            tk::MsgBox("Cannot proceed, " + datName + " missing", tk::MbOk, "WARNING!");
            return;
        }
        if (fs.exists(oldName)) {
            // The file kept by an earlier compression is never overwritten.
            tk::MsgBox("Cannot proceed, " + oldName + " exists\r" + "Remove or rename " + oldName +
                           " first",
                       tk::MbOk, "WARNING!");
            return;
        }
    } catch (const dos::DosError& e) {
        reportFailure(e);
        return;
    }

    Waitfr& wait = tk::form<Waitfr>();
    wait.SetTop(kWaitTop);
    wait.Label1.SetVisible(false);
    wait.Label2.SetVisible(true);
    wait.Label3.SetVisible(true);
    boxes::showWaitWindow();

    CompressionResult result;
    try {
        result = compressClientFiles([&wait](std::int64_t read, std::int64_t kept) {
            showProgress(wait, read, kept);
            tk::refreshScreen();
        });
    } catch (const dos::DosError& e) {
        closeWaitWindow();
        reportFailure(e);
        return;
    }
    // At the end the counters show the totals.
    const CompressedClients& done = result.clients;
    wait.Label2.SetCaption("Old file #" + dos::basic::str(done.oldCount));
    wait.Label3.SetCaption("New file #" + dos::basic::str(done.newCount));

    if (!result.replaced) {
        tk::MsgBox("No vacant client numbers found", tk::MbOk, "Compression Aborted");
        closeWaitWindow();
        return;
    }
    followRenumbering(done.numbers);
    if (result.lateError) {
        closeWaitWindow();
        reportFailure(*result.lateError);
        return;
    }
    tk::MsgBox("Conversion completed\rOld file (" + oldName +
                   ")\rContained: " + dos::basic::str(done.oldCount) + " files\rNew file (" +
                   datName + ")\rContains: " + dos::basic::str(done.newCount) + " files.",
               tk::MbOk, "Message");
    closeWaitWindow();
}

}  // namespace clients
