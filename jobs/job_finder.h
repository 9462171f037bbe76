// The steps of the job search through a job file: from the job after the last one looked at,
// the first whose chosen field holds the search text, letters compared without regard to case.
// The jobs are read in large blocks and only the searched field is looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/job_data_file.h"
#include "core/job_record.h"

namespace jobs {

// The fields of the job search's list, by list index: 1 "To (Company)" .. 18 "Client Name"
// are text fields searched full width, 19 "Client Number" is the number as STR$ writes it;
// 0 (the job number) and any other index hold no text.
//
// Looks through jobs pos + 1 .. last of the open file for the first whose field `index` holds
// needle, which the caller has upper-cased. pos moves over every job looked at: after a hit it
// is the hit's number and out holds the job; when none holds it, it is last (or stays when
// already there) and the answer is false. A read failure throws dos::DosError with pos at the
// last job looked at, so that the next step tries the failed job again.
bool findNextJob(core::JobDataFile& file, std::int16_t& pos, int last, int index,
                 std::string_view needle, core::JobRecord& out);

// The steps of one search, each as findNextJob: a step's first read is as long as the step
// before it looked (the hits of one search tend to lie about as far apart), so that stepping
// through a file reads it about once instead of reading ahead of every hit. Only the sizes of
// the reads depend on the steps before; what a step finds does not.
class JobSteps {
  public:
    bool next(core::JobDataFile& file, std::int16_t& pos, int last, int index,
              std::string_view needle, core::JobRecord& out);

  private:
    std::size_t lastLooked_ = 0;  // jobs the last step looked at to its hit; 0: no hit before
};

}  // namespace jobs
