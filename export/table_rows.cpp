/*
 * Keeps rows in memory, and formats a finished table through a writer without a sink, so that
 * bytes() holds everything.
 */
#include "export/table_rows.h"

#include <stdexcept>

namespace korvexport {

// The base gets a copy because it is initialized before table_, which moves from columns.
RowCollector::RowCollector(std::vector<std::string> columns)
    : TableWriter(Format::JsonLines, columns), table_{std::move(columns), {}} {}

void RowCollector::row(const std::vector<Cell>& cells) {
    if (cells.size() != table_.columns.size()) {
        throw std::logic_error("a row of the wrong width");
    }
    table_.rows.push_back(cells);
}

std::string formatRows(Format format, const TableRows& table) {
    TableWriter writer(format, table.columns);
    for (const std::vector<Cell>& cells : table.rows) {
        writer.row(cells);
    }
    return writer.bytes();
}

}  // namespace korvexport
