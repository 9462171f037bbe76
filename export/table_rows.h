// A table held whole in memory: its columns and rows of cells, for the outputs that change
// columns before writing (dates in ISO 8601 form) or that write a database.
#pragma once

#include <string>
#include <vector>

#include "export/table.h"

namespace korvexport {

struct TableRows {
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
};

// A TableWriter that keeps the rows given to it instead of writing them.
class RowCollector : public TableWriter {
  public:
    explicit RowCollector(std::vector<std::string> columns);

    void row(const std::vector<Cell>& cells) override;
    TableRows& table() { return table_; }

  private:
    TableRows table_;
};

// The rows written as CSV or JSON Lines.
std::string formatRows(Format format, const TableRows& table);

}  // namespace korvexport
