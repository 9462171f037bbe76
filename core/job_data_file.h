// A day's job file: JobRecords one after the other, no header; job n is record n. Opening a
// name that does not exist creates the file empty. Every failure throws dos::DosError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/job_record.h"
#include "core/record_file.h"
#include "dos/clock.h"

namespace core {

// The name of a day's job file, "MM-DD-YY.KRV": 05-01-95.KRV for 1 May 1995.
std::string jobFileNameFor(const dos::DateTime& date);

// The largest count a job file is taken to hold, so that the next job number, count + 1,
// is still a 16-bit number. Saving stops far below, at job 32000.
inline constexpr std::int16_t kMaxJobRecords = 32766;
// The highest job number a save may write.
inline constexpr std::int16_t kJobLimit = 32000;

template <>
struct RecordFileTraits<JobRecord> {
    static constexpr std::int16_t kMaxRecords = kMaxJobRecords;
    static constexpr std::string_view kWhat = "job file";
    static constexpr std::string_view kDefaultName = "";  // a day's file is always named
};

// open(dosPath) opens a day's file; count() is the job count from the length rounded to the
// nearest whole number, countWholeRecords() whole records only; read(n) of a partial last
// record keeps its bytes and reads its missing text as blanks; write(n) syncs.
using JobDataFile = RecordFileOf<JobRecord>;

// The job file in use on the main job screen, kept open for the whole run.
JobDataFile& mainJobFile();

}  // namespace core
