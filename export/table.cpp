/*
 * Turns cells into CSV or JSON Lines text, gathered in one buffer. The constructor puts the CSV
 * header there, row appends a whole record, and passOn hands the buffer to the sink once it
 * reaches 64 KiB. With a sink, flush must be called after the last row, since the destructor sends
 * nothing; without one the text stays for bytes().
 */
#include "export/table.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace korvexport {

Cell Cell::text(std::string utf8) {
    return Cell(Kind::Text, std::move(utf8));
}

Cell Cell::number(double value) {
    // Infinity and NaN have no JSON number form, so they become an empty cell.
    if (!std::isfinite(value)) {
        return none();
    }
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return Cell(Kind::Number, std::string(buf.data(), res.ptr));
}

Cell Cell::none() {
    return Cell(Kind::None, {});
}

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out = "\"";
    // For example, 5" pipe, cut comes out as "5"" pipe, cut".
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            std::array<char, 8> buf{};
            std::snprintf(buf.data(), buf.size(), "\\u%04x", u);
            out += buf.data();
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

TableWriter::TableWriter(Format format, std::vector<std::string> columns, Sink sink)
    : format_(format), columns_(std::move(columns)), sink_(std::move(sink)) {
    if (format_ == Format::Csv) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            out_ += (i > 0 ? "," : "") + csvField(columns_[i]);
        }
        out_ += "\r\n";
    }
}

void TableWriter::row(const std::vector<Cell>& cells) {
    if (cells.size() != columns_.size()) {
        throw std::logic_error("a row of the wrong width");
    }
    if (format_ == Format::Csv) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // A none cell holds an empty string, so in CSV it looks the same as empty text; JSON
            // keeps them apart as null and "".
            out_ += (i > 0 ? "," : "") +
                    (cells[i].isText() ? csvField(cells[i].str()) : cells[i].str());
        }
        out_ += "\r\n";
        passOn();
        return;
    }
    out_ += '{';
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out_ += (i > 0 ? "," : "") + jsonString(columns_[i]) + ':';
        if (cells[i].isNone()) {
            out_ += "null";
        } else if (cells[i].isText()) {
            out_ += jsonString(cells[i].str());
        } else {
            out_ += cells[i].str();
        }
    }
    out_ += "}\n";
    passOn();
}

void TableWriter::passOn() {
    if (sink_ && out_.size() >= kBlock) {
        // The buffer is cleared after the sink returns, so if the sink throws, the text is still
        // there.
        sink_(out_);
        out_.clear();
    }
}

void TableWriter::flush() {
    if (sink_ && !out_.empty()) {
        sink_(out_);
        out_.clear();
    }
}

}  // namespace korvexport
