/*
 * Gathers tables from the data files and writes them as one SQLite database. writeDatabase plans a
 * list of parts, reads the files of each into a collector, converts the dates, then builds the
 * database in memory and hands its bytes to writeOutput. Reading goes on after a bad file so that
 * one run can report several, but a single failure ends it before the output is touched.
 */
#include "export/office_database.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "dos/basic.h"
#include "dos/error.h"
#include "export/dates.h"
#include "export/input_file.h"
#include "export/sqlite_writer.h"
#include "export/table_rows.h"

namespace korvexport {

namespace {

void message(std::ostream& err, const std::string& text) {
    err << "korvane-export: " << text << '\n';
}

std::string tableName(Source source) {
    switch (source) {
        case Source::Clients:
            return "clients";
        case Source::Jobs:
            return "jobs";
        case Source::Invoices:
            return "invoices";
        case Source::Billing:
            return "billing";
    }
    return {};
}

struct Part {
    Source source;
    std::vector<std::string> names;
    bool mayBeMissing;  // the whole office: a file not there is an empty table
};

}  // namespace

std::vector<std::string> dayFilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (dos::basic::upper(name).ends_with(".KRV") && it->is_regular_file(typeError)) {
            names.push_back(name);
        }
    }
    // The sort key is the ISO date followed by the name, so 12-31-99.KRV (1999-12-31) comes before
    // 01-01-00.KRV (2000-01-01), which plain name order would reverse. A name without a date gets
    // "~", which sorts after the digits.
    const auto key = [](const std::string& name) {
        return isoDate(std::string_view(name).substr(0, 8)).value_or("~") + name;
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return names;
}

int writeDatabase(const DatabaseRequest& request, std::ostream& err,
                  const std::filesystem::path& dir) {
    std::vector<Part> parts;
    // Files asked for by name must exist; only the whole office tolerates missing ones.
    if (request.source) {
        parts.push_back({*request.source, request.names, false});
    } else {
        parts.push_back({Source::Clients, {std::string(defaultFileName(Source::Clients))}, true});
        parts.push_back({Source::Jobs, dayFilesIn(dir), true});
        parts.push_back({Source::Invoices, {std::string(defaultFileName(Source::Invoices))}, true});
        parts.push_back({Source::Billing, {std::string(defaultFileName(Source::Billing))}, true});
    }

    // Everything is read before anything is written.
    std::vector<NamedTable> tables;
    std::vector<std::string> notes;
    bool failed = false;
    for (const Part& part : parts) {
        // One collector serves all files of a part, so the day files end up in a single jobs
        // table.
        RowCollector rows(columnsOf(part.source));
        for (const std::string& name : part.names) {
            std::string error;
            const auto file = openInput(name, dir, error);
            if (!file) {
                // openInput gives the reason as the system words it.
                if (part.mayBeMissing && error == std::strerror(ENOENT)) {
                    notes.push_back(name + ": not there; the table " + tableName(part.source) +
                                    " is empty");
                } else {
                    message(err, name + ": " + error);
                    failed = true;
                }
                continue;
            }
            try {
                exportFile(part.source, *file, name, rows, notes);
            } catch (const dos::DosError& e) {
                // Rows collected before the error stay in the collector, but failed keeps them
                // from being written.
                message(err, name + ": " + e.what());
                failed = true;
            }
        }
        // Done once per part, after its last file: for jobs this inserts a column, and a call per
        // file would insert it again each time. It also has to come before the table is moved
        // away.
        useIsoDates(part.source, rows.table());
        tables.push_back({tableName(part.source), std::move(rows.table())});
    }
    if (failed) {
        return 1;
    }
    // Notes wait until the files have been read without failure; a failed run prints only its
    // errors.
    for (const std::string& note : notes) {
        message(err, note);
    }
    std::string bytes;
    try {
        bytes = sqliteDatabase(tables);
    } catch (const std::runtime_error& e) {
        message(err, request.output + ": " + e.what());
        return 1;
    }
    if (const std::string error = writeOutput(request.output, dir, bytes); !error.empty()) {
        message(err, request.output + ": " + error);
        return 1;
    }
    return 0;
}

}  // namespace korvexport
