// A day's job file: JobRecords one after the other, no header; job n is record n. Opening a
// name that does not exist creates the file empty. Every failure throws dos::DosError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/job_record.h"
#include "dos/clock.h"
#include "dos/filesystem.h"
#include "dos/recordfile.h"

namespace core {

// The name of a day's job file, "MM-DD-YY.KRV": 05-01-95.KRV for 1 May 1995.
std::string jobFileNameFor(const dos::DateTime& date);

// The largest count a job file is taken to hold, so that the next job number, count + 1,
// is still a 16-bit number. Saving stops far below, at job 32000.
inline constexpr std::int16_t kMaxJobRecords = 32766;
// The highest job number a save may write.
inline constexpr std::int16_t kJobLimit = 32000;

class JobDataFile {
  public:
    static constexpr std::size_t kRecordLength = JobRecord::kSize;

    JobDataFile() = default;

    // Closes what is open and opens dosPath (created empty when missing).
    void open(std::string_view dosPath, dos::FileSystem& fs = dos::files());
    void close();
    bool isOpen() const { return file_.has_value() && file_->isOpen(); }
    const std::string& path() const { return path_; }

    std::uint64_t length() const;
    // The job count from the length, rounded to the nearest whole number.
    std::int16_t countByLength() const;
    // The job count by whole records only.
    std::int16_t countWholeRecords() const;

    // Reads job n into out. Returns false when n is not a whole record of the file; the bytes
    // of a partial last record are kept and its missing text is read as blanks.
    bool read(int n, JobRecord& out);
    // Writes job n whole and syncs it to disk.
    void write(int n, const JobRecord& rec);

  private:
    dos::RecordFile& file();

    std::optional<dos::RecordFile> file_;
    std::string path_;
};

// The job file in use on the main job screen, kept open for the whole run.
JobDataFile& mainJobFile();

}  // namespace core
