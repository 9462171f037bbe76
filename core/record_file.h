// A file of fixed-length records of one type laid out by core/record_layout.h: records one
// after the other, no header; record n is number n. A missing file is created empty on open.
// Every failure throws dos::DosError. ClientFile (CLIENT.DAT) and JobDataFile (a day's jobs)
// are its two kinds; each names its record type's traits:
//   kMaxRecords   the largest count the file is taken to hold;
//   kWhat         what the file is, for the error of a file not open;
//   kDefaultName  the name open() uses when given none ("" when the file has no fixed name).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/record_count.h"
#include "core/record_layout.h"
#include "dos/error.h"
#include "dos/filesystem.h"
#include "dos/recordfile.h"

namespace core {

template <class Rec>
struct RecordFileTraits;

template <class Rec>
class RecordFileOf {
  public:
    using Record = Rec;
    using Traits = RecordFileTraits<Rec>;
    static constexpr std::size_t kRecordLength = Rec::kSize;

    RecordFileOf() = default;

    // Closes what is open and opens dosPath afresh (created empty when missing).
    void open(std::string_view dosPath, dos::FileSystem& fs = dos::files()) {
        close();
        file_.emplace(fs, dosPath, kRecordLength);
        path_ = std::string(dosPath);
    }
    // The same with the file's fixed name.
    void open(dos::FileSystem& fs = dos::files())
        requires(!Traits::kDefaultName.empty())
    {
        open(Traits::kDefaultName, fs);
    }
    void close() {
        if (file_) {
            file_->close();
            file_.reset();
        }
    }
    bool isOpen() const { return file_.has_value() && file_->isOpen(); }
    // The path the file was last opened by.
    const std::string& path() const { return path_; }

    std::uint64_t length() const { return opened().length(); }
    // The count from the length: length / record length rounded to the nearest whole number,
    // capped at the traits' largest count.
    std::int16_t count() const {
        return roundedRecordCount(length(), kRecordLength, Traits::kMaxRecords);
    }
    // Whole records only.
    std::int16_t countWholeRecords() const {
        return wholeRecordCount(length(), kRecordLength, Traits::kMaxRecords);
    }

    // Reads record n into out. Returns false when n is not a whole record of the file: of a
    // partial last record the bytes there are kept, its missing text reads as blanks and its
    // missing numbers as zero; past the end the whole record reads so.
    bool read(int n, Rec& out) {
        typename Rec::Bytes bytes{};
        const bool whole = opened().read(n, bytes);
        if (!whole && n >= 1) {
            const std::uint64_t start = static_cast<std::uint64_t>(n - 1) * kRecordLength;
            const std::uint64_t len = file_->length();
            const std::size_t have = len > start ? static_cast<std::size_t>(len - start) : 0;
            layout::blankFrom<Rec>(bytes, have);
        }
        out = Rec::fromBytes(bytes);
        return whole;
    }
    // Writes record n whole and syncs it to disk; count() + 1 appends.
    void write(int n, const Rec& rec) {
        const typename Rec::Bytes bytes = rec.toBytes();
        opened().write(n, bytes);
    }

    // The open file itself, for a sequential scan (core/record_scan.h).
    dos::RecordFile& records() { return opened(); }

  private:
    dos::RecordFile& opened() {
        notOpenCheck();
        return *file_;
    }
    const dos::RecordFile& opened() const {
        notOpenCheck();
        return *file_;
    }
    void notOpenCheck() const {
        if (!isOpen()) {
            throw dos::DosError(dos::ErrorKind::BadFileNameOrNumber,
                                std::string(Traits::kWhat) + " not open");
        }
    }

    std::optional<dos::RecordFile> file_;
    std::string path_;
};

}  // namespace core
