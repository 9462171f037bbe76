// korvane-export for the accountant: --sqlite read back by SQLite with typed columns, and the
// CSV options for spreadsheets (--iso-dates, --bom).
#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/command_line.h"
#include "export/dates.h"
#include "export/sqlite_writer.h"
#include "tests/export/fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace exporttest;

// Runs the export command in-process on small data files and checks the SQLite tables, the CSV and
// JSON text, the messages and the exit status. The export tests fill a temporary directory, call
// runExport, which gathers the status and both streams into an Outcome, and then look at the text
// or query the result through Db. Status 0 stands for success, 1 for a file that could not be read
// and 2 for a wrong command line. The date conversion is tested on its own, without files.
struct Outcome {
    int status;
    std::string out, err;
};

// Relative names in args, for input and output alike, are taken from dir and not from the working
// directory of the test process.
Outcome runExport(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    std::ostringstream out, err;
    const int status = korvexport::run(args, out, err, dir);
    return {status, out.str(), err.str()};
}

// A database opened read-only; each query's rows as lines of "|"-joined values, NULL as
// "NULL".
class Db {
  public:
    // Read-only mode does not create a missing file, so a database that was not written shows up
    // here as a failed open. The failure is recorded and the test goes on.
    explicit Db(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    ~Db() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // SQL that does not compile is reported as a test failure and gives no rows.
    std::vector<std::string> query(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string line;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // SQLite turns each value into text here, a real 100 into 100.0, so the tests ask
                // for typeof() where the stored type matters. A null pointer stands for SQL NULL.
                // The text belongs to the statement and lasts only until the next step, hence the
                // copy into line.
                const auto* text = sqlite3_column_text(st, i);
                line += (i > 0 ? "|" : "") + (text != nullptr
                                                  ? std::string(reinterpret_cast<const char*>(text))
                                                  : std::string("NULL"));
            }
            rows.push_back(line);
        }
        sqlite3_finalize(st);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

using Rows = std::vector<std::string>;

// A small office: three clients (one removed), two day files, a billing run's work files.
void writeOffice(korvtest::TempDir& dir) {
    // Byte 0x82 is é in CP437 and has to arrive as UTF-8. The removed client still occupies a
    // record, which makes Zeta Supply number 3.
    dir.write("CLIENT.DAT", client("Caf\x82 Rouge", "555-0101", 1) + vacantClient() +
                                client("Zeta Supply", "555-0103", 2));
    dir.write("05-02-95.KRV",
              job("Caf\x82 Rouge", "Airport", "45.50", 1) + job("Zeta Supply", "Depot", "9", 3));
    // The earlier day is written second and with a lower-case extension, and its second job has an
    // empty amount, which the database holds as 0.0.
    dir.write("05-01-95.krv",
              job("Caf\x82 Rouge", "Harbor", "100", 1) + job("Caf\x82 Rouge", "Harbor", "", 1));
    dir.write("BILLING.TMP", billingLine("Caf\x82 Rouge", "45.50", 1));
    dir.write("BILLING.RPT", invoiceLine("Caf\x82 Rouge", "145.5", 1001));
}

TEST(ExportDatabase, TheWholeOfficeIsOneDatabaseWithATypedTablePerFile) {
    korvtest::TempDir dir;
    writeOffice(dir);
    const Outcome r = runExport({"--sqlite", "office.db"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    Db db(dir / "office.db");
    EXPECT_EQ(db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (Rows{"billing", "clients", "invoices", "jobs"}));
    // Declared types: whole numbers INTEGER, the amounts read REAL, the rest TEXT.
    EXPECT_EQ(db.query("SELECT name || ' ' || type FROM pragma_table_info('jobs') WHERE name IN "
                       "('file', 'job_date', 'tracer', 'client_number', 'total_charge', "
                       "'total_charge_value', 'billing_frequency')"),
              (Rows{"file TEXT", "job_date TEXT", "tracer INTEGER", "client_number INTEGER",
                    "total_charge TEXT", "total_charge_value REAL", "billing_frequency INTEGER"}));
    // The values are stored with those types, so that max() and sum() compare numbers.
    EXPECT_EQ(db.query("SELECT typeof(client_number), typeof(name), typeof(billing_frequency) "
                       "FROM clients"),
              (Rows{"integer|text|integer", "integer|text|integer"}));
    // The removed client leaves a gap: number 2 is missing and the one after it is not renumbered.
    EXPECT_EQ(db.query("SELECT client_number, name FROM clients"),
              (Rows{"1|Café Rouge", "3|Zeta Supply"}));
    // The day files in the order of their dates, the dates in ISO form.
    EXPECT_EQ(db.query("SELECT file, job_date, tracer, typeof(total_charge_value), "
                       "total_charge_value FROM jobs"),
              (Rows{"05-01-95.krv|1995-05-01|1|real|100.0", "05-01-95.krv|1995-05-01|2|real|0.0",
                    "05-02-95.KRV|1995-05-02|1|real|45.5", "05-02-95.KRV|1995-05-02|2|real|9.0"}));
    // Compared as text the largest value would be 9.0, so 100.0 shows that the column holds
    // numbers.
    EXPECT_EQ(db.query("SELECT max(total_charge_value) FROM jobs"), (Rows{"100.0"}));
    // A month's total per client, in one line of SQL.
    EXPECT_EQ(db.query("SELECT client_name, printf('%.2f', sum(total_charge_value)) FROM jobs "
                       "WHERE job_date LIKE '1995-05-%' GROUP BY client_name ORDER BY 1"),
              (Rows{"Café Rouge|145.50", "Zeta Supply|9.00"}));
    EXPECT_EQ(db.query("SELECT run_date, invoice_number, typeof(invoice_number), "
                       "invoice_total_value FROM invoices"),
              (Rows{"1995-05-01|1001|integer|145.5"}));
    EXPECT_EQ(db.query("SELECT job_date, job_number, typeof(job_number) FROM billing"),
              (Rows{"1995-05-01|1|integer"}));
    // Nothing but the database is left: no temporary beside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(e.path().filename().string());
    }
    // Five input files and office.db.
    EXPECT_EQ(names.size(), 6u);
}

TEST(ExportDatabase, OneCommandGivesOneTableAndAnOfficeWithoutWorkFilesGivesEmptyTables) {
    korvtest::TempDir dir;
    dir.write("CLIENT.DAT", client("ACME", "1", 1));
    // This is no SQLite database, so the export has to replace the file instead of opening it and
    // adding tables.
    dir.write("office.db", "an older database");
    Outcome r = runExport({"--sqlite=office.db"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // A missing work file is only a note on stderr here; the status stays 0 and the table exists
    // without rows.
    EXPECT_NE(r.err.find("BILLING.TMP: not there; the table billing is empty"), std::string::npos)
        << r.err;
    {
        // The inner block closes this database before the next export runs.
        Db db(dir / "office.db");
        EXPECT_EQ(db.query("SELECT count(*) FROM billing"), (Rows{"0"}));
        EXPECT_EQ(db.query("SELECT count(*) FROM jobs"), (Rows{"0"}));
        EXPECT_EQ(db.query("SELECT name FROM clients"), (Rows{"ACME"}));
    }
    r = runExport({"--sqlite", "clients.db", "clients"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    Db db(dir / "clients.db");
    // Without a filter on the type, this also shows that no index or other object was made.
    EXPECT_EQ(db.query("SELECT name FROM sqlite_master"), (Rows{"clients"}));
}

TEST(ExportDatabase, AFileThatCannotBeReadLeavesTheOldDatabase) {
    korvtest::TempDir dir;
    dir.write("office.db", "an older database");
    // The missing input must be noticed before the old output is touched, since its bytes are
    // compared below.
    const Outcome r = runExport({"--sqlite", "office.db", "jobs", "nope.KRV"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nope.KRV"), std::string::npos) << r.err;
    EXPECT_EQ(korvtest::readHost(dir / "office.db"), "an older database");
}

TEST(ExportDatabase, WrongCombinationsAreRefusedByName) {
    korvtest::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* errHas;
    };
    // The directory is empty in these cases, so CLIENT.DAT is refused for its name alone, not
    // because a file would be lost.
    const Case cases[] = {
        {{"--sqlite"}, "--sqlite needs a file name"},
        {{"--sqlite", "a.db", "--json"}, "not with -o, --json or --bom"},
        {{"--sqlite", "a.db", "-o", "x.csv", "clients"}, "not with -o, --json or --bom"},
        {{"--json", "--bom", "clients"}, "--bom is for CSV"},
        {{"--sqlite", "CLIENT.DAT"}, "will not write over a data file: CLIENT.DAT"},
        {{"--sqlite", "a.db", "everything"}, "unknown command 'everything'"},
    };
    for (const Case& c : cases) {
        const Outcome r = runExport(c.args, dir.path());
        EXPECT_EQ(r.status, 2) << c.errHas;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    }
}

TEST(ExportSpreadsheet, IsoDatesAndAByteOrderMarkForTheCsv) {
    korvtest::TempDir dir;
    writeOffice(dir);
    Outcome r = runExport({"--bom", "--iso-dates", "invoices"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 3), "\xEF\xBB\xBF");
    // Each amount comes twice, first as the stored text and then as its number, hence the pairs
    // such as 145.5,145.5.
    EXPECT_NE(r.out.find("Café Rouge,145.5,145.5,1.5,1.5,12.5,12.5,0,0,1995-05-01,1001\r\n"),
              std::string::npos)
        << r.out;
    r = runExport({"--iso-dates", "jobs", "05-02-95.KRV"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // With --iso-dates the jobs gain a job_date column between file and tracer; 25 characters are
    // enough to see its place.
    EXPECT_EQ(r.out.substr(0, 25), "file,job_date,tracer,clie");
    EXPECT_NE(r.out.find("\r\n05-02-95.KRV,1995-05-02,1,1,"), std::string::npos) << r.out;
    // Without the options the CSV is as before: no mark, dates as stored.
    r = runExport({"billing"}, dir.path());
    EXPECT_EQ(r.out.substr(0, 11), "client_name");
    EXPECT_NE(r.out.find(",05-01-95,1\r\n"), std::string::npos) << r.out;
    // Unlike --bom, --iso-dates is also accepted for JSON.
    r = runExport({"--json", "--iso-dates", "billing"}, dir.path());
    EXPECT_NE(r.out.find("\"job_date\":\"1995-05-01\""), std::string::npos) << r.out;
}

TEST(ExportDates, DosDatesBecomeIsoDatesAndOtherTextStays) {
    struct Case {
        const char* text;
        const char* iso;  // "" : not a date
    };
    // Two-digit years from 80 up belong to the 1900s and lower ones to the 2000s: 80 gives 1980,
    // 79 gives 2079. The day is checked against the month and the leap year, so 29 February passes
    // for 1996 and 2000 but not for 1995 or 1900. Single digits and slashes are not accepted.
    const Case cases[] = {
        {"05-01-95", "1995-05-01"},
        {"12-31-03", "2003-12-31"},
        {"01-01-80", "1980-01-01"},
        {"12-31-79", "2079-12-31"},
        {"02-29-96", "1996-02-29"},
        {"02-29-00", "2000-02-29"},
        {"02-29-95", ""},
        {"13-01-95", ""},
        {"00-10-95", ""},
        {"05-32-95", ""},
        {"5-1-95", ""},
        {"05/01/95", ""},
        {"12-20-2026", "2026-12-20"},
        {"02-29-1900", ""},
        {"", ""},
        {"ab-cd-ef", ""},
    };
    for (const Case& c : cases) {
        // An empty optional becomes "", so dates and refusals can share one table.
        EXPECT_EQ(korvexport::isoDate(c.text).value_or(""), c.iso) << c.text;
    }
}

}  // namespace
