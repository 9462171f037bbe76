// The dates of the data files in ISO 8601 form (1995-05-01), which spreadsheets and databases
// read the same in every locale. korvane keeps them as MM-DD-YY (the day files' names and the
// job dates of BILLING.TMP) and MM-DD-YYYY (the run dates of BILLING.RPT).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/sources.h"
#include "export/table_rows.h"

namespace korvexport {

// "MM-DD-YY" or "MM-DD-YYYY" (a real date) as "YYYY-MM-DD"; nullopt for any other text. A
// two-digit year is one of 1980 to 2079: 80 to 99 are 1980 to 1999, 00 to 79 2000 to 2079
// (the years of a DOS clock begin at 1980).
std::optional<std::string> isoDate(std::string_view text);

// The date columns of a source's table in ISO form (a text that is no date stays as it is);
// the jobs get a column job_date, after file, made from the day file's name.
void useIsoDates(Source source, TableRows& table);

}  // namespace korvexport
