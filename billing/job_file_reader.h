// A day's job file read from the first job to the last in large blocks, for the runs that
// read whole files (the billing run). It only reads: a missing file is not created.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/job_record.h"

namespace billing {

class JobFileReader {
  public:
    using Record = std::span<const std::uint8_t, core::JobRecord::kSize>;

    // Opens the file for reading (53 when it does not exist).
    explicit JobFileReader(std::string_view dosName);
    ~JobFileReader();
    JobFileReader(const JobFileReader&) = delete;
    JobFileReader& operator=(const JobFileReader&) = delete;

    // The job count from the file's length, rounded to the nearest whole number.
    std::int16_t count() const { return count_; }
    // The bytes of the next job (1, 2, ... count()); nullptr after the last. A partial last
    // record reads its missing text as blanks and its missing numbers as 0. The bytes stay
    // valid until the next call.
    const std::uint8_t* next();
    static Record record(const std::uint8_t* bytes) {
        return Record(bytes, core::JobRecord::kSize);
    }
    // The number of the job next() gave last.
    int jobNumber() const { return done_; }

  private:
    void fill();
    std::string name_;
    int fd_ = -1;
    char drive_ = 0;
    std::int16_t count_ = 0;
    int done_ = 0;      // jobs handed out
    int buffered_ = 0;  // jobs in the block
    int used_ = 0;      // of them handed out
    std::vector<std::uint8_t> block_;
};

}  // namespace billing
