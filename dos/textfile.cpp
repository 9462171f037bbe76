// Sequential text files: LINE INPUT and INPUT # over text read whole, and the WRITE # item format.
#include "dos/textfile.h"

#include "dos/basic.h"
#include "dos/error.h"

namespace dos {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

TextReader::TextReader(std::string bytes) : data_(std::move(bytes)) {
    // Ctrl+Z marks the end of a DOS text file; what follows it is not text.
    if (const auto z = data_.find('\x1A'); z != std::string::npos) {
        data_.resize(z);
    }
}

TextReader::TextReader(FileSystem& fs, std::string_view dosPath)
    : TextReader(fs.readAll(dosPath)) {}

TextReader TextReader::fromBytes(std::string bytes) {
    return TextReader(std::move(bytes));
}

void TextReader::skipLineEnd() {
    if (pos_ < data_.size() && data_[pos_] == '\r') {
        ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n') {
            ++pos_;
        }
    } else if (pos_ < data_.size() && data_[pos_] == '\n') {
        ++pos_;
    }
}

bool TextReader::eof() const {
    return pos_ >= data_.size();
}

std::string TextReader::readLine() {
    if (eof()) {
        throw DosError(ErrorKind::InputPastEnd, "");
    }
    std::size_t end = lineEnds_.from(data_, pos_);
    if (end == std::string::npos) {
        end = data_.size();
    }
    std::string line = data_.substr(pos_, end - pos_);
    pos_ = end;
    skipLineEnd();
    return line;
}

std::string TextReader::readItem() {
    // Blanks and line ends before the item are skipped: an item may stand on the next line.
    while (pos_ < data_.size() && (isBlank(data_[pos_]) || isLineEnd(data_[pos_]))) {
        ++pos_;
    }
    if (eof()) {
        throw DosError(ErrorKind::InputPastEnd, "");
    }
    std::string item;
    if (data_[pos_] == '"') {
        const std::size_t close = data_.find('"', pos_ + 1);
        if (close == std::string::npos) {
            item = data_.substr(pos_ + 1);
            pos_ = data_.size();
            return item;
        }
        item = data_.substr(pos_ + 1, close - pos_ - 1);
        // Anything between the closing quote and the delimiter is dropped.
        pos_ = data_.find_first_of(",\r\n", close + 1);
    } else {
        const std::size_t end = data_.find_first_of(",\r\n", pos_);
        item = data_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
        while (!item.empty() && isBlank(item.back())) {
            item.pop_back();
        }
        pos_ = end;
    }
    if (pos_ == std::string::npos) {
        pos_ = data_.size();
    } else if (data_[pos_] == ',') {
        ++pos_;
    } else {
        skipLineEnd();
    }
    return item;
}

double TextReader::readNumber() {
    return basic::val(readItem());
}

TextWriter& TextWriter::line(std::string_view text) {
    data_ += text;
    data_ += "\r\n";
    return *this;
}

TextWriter& TextWriter::text(std::string_view text) {
    data_ += text;
    return *this;
}

namespace {

void item(std::string& data, bool& open, std::string_view text) {
    if (open) {
        data += ',';
    }
    data += text;
    open = true;
}

}  // namespace

TextWriter& TextWriter::textItem(std::string_view text) {
    item(data_, itemsOpen_, "\"" + std::string(text) + "\"");
    return *this;
}

TextWriter& TextWriter::numberItem(double value) {
    item(data_, itemsOpen_, basic::trimmedDouble(value));
    return *this;
}

TextWriter& TextWriter::singleItem(float value) {
    item(data_, itemsOpen_, basic::trimmedSingle(value));
    return *this;
}

TextWriter& TextWriter::integerItem(long long value) {
    item(data_, itemsOpen_, std::to_string(value));
    return *this;
}

TextWriter& TextWriter::endItems() {
    data_ += "\r\n";
    itemsOpen_ = false;
    return *this;
}

void TextWriter::replace(FileSystem& fs, std::string_view dosPath) const {
    fs.replaceAll(dosPath, data_);
}

void TextWriter::append(FileSystem& fs, std::string_view dosPath) const {
    fs.appendAll(dosPath, data_);
}

}  // namespace dos
