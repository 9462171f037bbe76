// korvane-export --sqlite: the data files written as one SQLite database, a table per file:
// clients (CLIENT.DAT), jobs (the day files), invoices (BILLING.RPT) and billing
// (BILLING.TMP). The file is made whole under a temporary name and renamed into place.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "export/sources.h"

namespace korvexport {

struct DatabaseRequest {
    std::string output;              // the database file, relative to dir
    std::optional<Source> source;    // one table; none: the whole office
    std::vector<std::string> names;  // the files of that table (jobs: at least one)
};

// Writes the database; notes and failures go to err as "korvane-export: ...". Returns the exit
// status: 0 written, 1 a file that cannot be read or the database that cannot be written.
// In the whole office, a file that is not there (no billing run yet) gives an empty table and
// a note; the day files are every MM-DD-YY.KRV of dir, by date.
int writeDatabase(const DatabaseRequest& request, std::ostream& err,
                  const std::filesystem::path& dir);

// The day files of dir (names ending in .KRV in any case), in the order of their dates.
std::vector<std::string> dayFilesIn(const std::filesystem::path& dir);

}  // namespace korvexport
