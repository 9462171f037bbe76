/*
 * Names a day's job file and holds the one JobDataFile that all callers of mainJobFile() share.
 */
#include "core/job_data_file.h"

#include <cstdio>

#include "dos/basic.h"

namespace core {

std::string jobFileNameFor(const dos::DateTime& date) {
    char buf[16];
    // Year 2005 gives 05.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d.KRV", date.month % 100, date.day % 100,
                  date.year % 100);
    return dos::basic::upper(buf);
}

JobDataFile& mainJobFile() {
    static JobDataFile channel;
    return channel;
}

}  // namespace core
