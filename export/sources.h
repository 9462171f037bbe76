// What korvane-export reads: the bytes of one data file made into rows of a table, the way
// korvane reads that file. Text is converted from the PC character set to UTF-8 and loses its
// padding; amounts come both as stored and as the number korvane reads from them. What korvane
// would read differently from the file's layout (a length that is not a whole number of
// records, an entry cut short) is added to notes, one sentence each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/input_file.h"
#include "export/table.h"

namespace korvexport {

enum class Source { Clients, Jobs, Invoices, Billing };

// The file read when none is named (jobs always name theirs).
std::string_view defaultFileName(Source source);
// The column names of a source's table.
std::vector<std::string> columnsOf(Source source);

// Adds the rows of one file, read a block at a time (memory bounded however long the file),
// named fileName in notes and (for jobs) in the rows.
void exportFile(Source source, const InputFile& in, std::string_view fileName, TableWriter& table,
                std::vector<std::string>& notes);

// A text field of a data file for the table: its padding (trailing blanks, and NULs that some
// tools pad with) dropped, the rest from the PC character set into UTF-8 as korvane's screen
// shows it.
std::string fieldText(std::string_view cp437);
std::string utf8FromCp437(std::string_view cp437);

}  // namespace korvexport
