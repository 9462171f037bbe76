// The rows korvane-export writes: a header of column names, then one row per record, as CSV
// (RFC 4180: CR LF line ends, a field quoted when it holds a comma, a quote or a line end,
// quotes doubled) or as JSON Lines (one object per row, keys in column order).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvexport {

// One field of a row: UTF-8 text, a number, or nothing (a number that could not be read).
class Cell {
  public:
    static Cell text(std::string utf8);
    static Cell number(double value);
    static Cell none();

    bool isText() const { return kind_ == Kind::Text; }
    bool isNone() const { return kind_ == Kind::None; }
    bool isNumber() const { return kind_ == Kind::Number; }
    // The text, or the number in its shortest exact decimal form ("45.5", "-3", "1e+20").
    const std::string& str() const { return str_; }

  private:
    enum class Kind { Text, Number, None };
    Cell(Kind kind, std::string s) : kind_(kind), str_(std::move(s)) {}
    Kind kind_;
    std::string str_;
};

enum class Format { Csv, JsonLines };

class TableWriter {
  public:
    // Where the rows go a block at a time as they are made (may throw); without one they are
    // kept until bytes() is asked for.
    using Sink = std::function<void(std::string_view)>;
    TableWriter(Format format, std::vector<std::string> columns, Sink sink = nullptr);
    virtual ~TableWriter() = default;

    // A row of as many cells as there are columns.
    virtual void row(const std::vector<Cell>& cells);
    // Everything written so far and not yet passed to the sink, the CSV header included.
    const std::string& bytes() const { return out_; }
    // Passes what is left to the sink.
    void flush();

  private:
    static constexpr std::size_t kBlock = 1 << 16;
    void passOn();
    Format format_;
    std::vector<std::string> columns_;
    Sink sink_;
    std::string out_;
};

// A field for a CSV file: as it is, or in double quotes with its quotes doubled.
std::string csvField(std::string_view text);
// A JSON string literal of UTF-8 text.
std::string jsonString(std::string_view text);

}  // namespace korvexport
