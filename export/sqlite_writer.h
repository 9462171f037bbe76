// One SQLite database of exported tables: a table per data file, with typed columns that a
// query can sum and compare. Whole numbers (client, tracer, job and invoice numbers, billing
// codes) are INTEGER, the amounts korvane reads (the NAME_value columns) REAL, everything else
// TEXT: the stored text of the amounts and the dates in ISO 8601 form (job_date, run_date).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/table_rows.h"

namespace korvexport {

struct NamedTable {
    std::string name;  // the table's name in the database: clients, jobs, invoices, billing
    TableRows table;
};

// The declared type of a column: "INTEGER", "REAL" or "TEXT".
std::string_view sqliteColumnType(std::string_view column);

// The bytes of a database file holding the tables (made in memory, nothing on disk). Throws
// std::runtime_error with SQLite's message when it fails.
std::string sqliteDatabase(const std::vector<NamedTable>& tables);

}  // namespace korvexport
