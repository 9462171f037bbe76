/*
 * Builds an SQLite database in memory from collected tables and returns its file image as a
 * string. sqliteDatabase opens the connection and puts all the tables into one transaction; for
 * each, writeTable derives both the CREATE and the INSERT from the column names, then binds and
 * steps one prepared statement row by row. sqliteColumnType gives the declared type and also
 * steers how bindCell stores a number, so the two agree. A failed call is turned into an
 * exception, and the owning handles then finalize the statement before the database closes.
 */
#include "export/sqlite_writer.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace korvexport {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw std::runtime_error("SQLite: " + std::string(what) + ": " + sqlite3_errmsg(db));
}

// sqlite3_step reports success as SQLITE_DONE or SQLITE_ROW rather than SQLITE_OK, so all three
// pass here.
void check(sqlite3* db, int rc, std::string_view what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fail(db, what);
    }
}

void exec(sqlite3* db, const std::string& sql) {
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql);
}

// A name in double quotes, quotes doubled: every column name is taken as it is.
std::string quoted(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + '"';
}

void bindCell(sqlite3* db, sqlite3_stmt* st, int index, const Cell& cell, std::string_view type) {
    int rc = SQLITE_OK;
    if (cell.isNone()) {
        rc = sqlite3_bind_null(st, index);
    } else if (cell.isNumber() && type != "TEXT") {
        double value = 0;
        const std::string& s = cell.str();
        std::from_chars(s.data(), s.data() + s.size(), value);
        // Below 9.0e15, which is under 2^53, a whole double is exact and fits 64 bits, so 1042 is
        // bound as an integer; 45.5 or 1e+20 in an INTEGER column is bound as a double.
        if (type == "INTEGER" && value == std::trunc(value) && std::fabs(value) < 9.0e15) {
            rc = sqlite3_bind_int64(st, index, static_cast<sqlite3_int64>(value));
        } else {
            rc = sqlite3_bind_double(st, index, value);
        }
    } else {
        // Numbers in a TEXT column come here too and keep their decimal text. SQLITE_TRANSIENT
        // makes SQLite copy the bytes, so the binding does not depend on the cell's lifetime.
        rc = sqlite3_bind_text(st, index, cell.str().data(), static_cast<int>(cell.str().size()),
                               SQLITE_TRANSIENT);
    }
    check(db, rc, "bind");
}

void writeTable(sqlite3* db, const NamedTable& named) {
    const TableRows& t = named.table;
    std::string create = "CREATE TABLE " + quoted(named.name) + " (";
    std::string insert = "INSERT INTO " + quoted(named.name) + " VALUES (";
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        create += (i > 0 ? ", " : "") + quoted(t.columns[i]) + " " +
                  std::string(sqliteColumnType(t.columns[i]));
        insert += i > 0 ? ", ?" : "?";
    }
    exec(db, create + ")");
    sqlite3_stmt* raw = nullptr;
    check(db, sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &raw, nullptr), "prepare");
    const Statement st(raw);
    for (const std::vector<Cell>& row : t.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            bindCell(db, st.get(), static_cast<int>(i + 1), row[i], sqliteColumnType(t.columns[i]));
        }
        check(db, sqlite3_step(st.get()), "insert into " + named.name);
        // Without the reset the next bind would be refused. A reset keeps the old bindings, so a
        // row needs a cell for every column, or it would repeat values from the row before.
        check(db, sqlite3_reset(st.get()), "insert into " + named.name);
    }
}

}  // namespace

std::string_view sqliteColumnType(std::string_view column) {
    static constexpr std::array<std::string_view, 5> kIntegers = {
        "client_number", "tracer", "billing_frequency", "job_number", "invoice_number"};
    for (const std::string_view name : kIntegers) {
        if (column == name) {
            return "INTEGER";
        }
    }
    if (column.ends_with("_value")) {
        return "REAL";
    }
    return "TEXT";
}

std::string sqliteDatabase(const std::vector<NamedTable>& tables) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before rc is looked at, because SQLite usually hands back a handle even when opening
    // fails, and that one must be closed too.
    const Database db(raw);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("SQLite: cannot make a database in memory");
    }
    exec(db.get(), "BEGIN");
    for (const NamedTable& table : tables) {
        writeTable(db.get(), table);
    }
    exec(db.get(), "COMMIT");
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db.get(), "main", &size, 0);
    if (bytes == nullptr) {
        fail(db.get(), "serialize");
    }
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return out;
}

}  // namespace korvexport
