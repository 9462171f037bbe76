// Sequential text files: LINE INPUT and INPUT # over text read whole, and the WRITE # item format.
#include "dos/textfile.h"

#include <algorithm>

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

// The delegating constructors pass npos as the limit for text that is already whole, so its lines
// and items are never cut; a streamed reader gets kLongestStreamedText.
TextReader::TextReader(std::string bytes, Source source, std::size_t longest)
    : data_(std::move(bytes)), source_(std::move(source)), longest_(longest) {
    // Ctrl+Z marks the end of a DOS text file; what follows it is not text.
    if (const auto z = data_.find('\x1A'); z != std::string::npos) {
        data_.resize(z);
        // Dropping the source as well keeps more() from reading on past the mark.
        source_ = nullptr;
    }
}

TextReader::TextReader(FileSystem& fs, std::string_view dosPath)
    : TextReader(fs.readAll(dosPath), nullptr, std::string::npos) {}

TextReader TextReader::fromBytes(std::string bytes) {
    return TextReader(std::move(bytes), nullptr, std::string::npos);
}

TextReader TextReader::fromSource(Source source) {
    return TextReader(std::string(), std::move(source), kLongestStreamedText);
}

// Called with source_ set. The bytes already read are erased first, so data_ holds one block plus
// whatever is still unread; an index into data_ taken before the call is no longer valid after it.
void TextReader::refill() {
    constexpr std::size_t kBlock = 1 << 16;
    if (pos_ > 0) {
        data_.erase(0, pos_);
        pos_ = 0;
    }
    const std::size_t old = data_.size();
    data_.resize(old + kBlock);
    const std::size_t got = source_(data_.data() + old, kBlock);
    // The buffer was grown by a full block for the source to write into and shrinks here to what
    // it delivered; min keeps a count above the block size from exposing bytes that were not
    // supplied.
    data_.resize(old + std::min(got, kBlock));
    if (got == 0) {
        // The search starts at old because earlier bytes were searched when they arrived.
        source_ = nullptr;
    } else if (const auto z = data_.find('\x1A', old); z != std::string::npos) {
        data_.resize(z);
        source_ = nullptr;
    }
}

bool TextReader::more() {
    // A loop, since a refill may add nothing readable: a block that begins with Ctrl+Z is cut to
    // zero bytes and also ends the source, which stops the loop.
    while (pos_ >= data_.size() && source_) {
        refill();
    }
    return pos_ < data_.size();
}

bool TextReader::takeUntil(std::string_view stops, std::string* out) {
    while (more()) {
        const std::size_t found = data_.find_first_of(stops.data(), pos_, stops.size());
        const std::size_t stop = found == std::string::npos ? data_.size() : found;
        if (out != nullptr && out->size() < longest_) {
            // Only the room left is filled, but the read position still moves to the stop. With a
            // limit of 32767 and 32760 bytes held, a further 100 bytes add 7 and the other 93 are
            // skipped.
            out->append(data_, pos_, std::min(stop - pos_, longest_ - out->size()));
        }
        pos_ = stop;
        if (found != std::string::npos) {
            return true;
        }
    }
    return false;
}

void TextReader::skipLineEnd() {
    if (more() && data_[pos_] == '\r') {
        ++pos_;
        // Asking more() again between CR and LF matters when a block ends on the CR: the LF then
        // comes first in the next block and would otherwise count as an empty line.
        if (more() && data_[pos_] == '\n') {
            ++pos_;
        }
    } else if (more() && data_[pos_] == '\n') {
        ++pos_;
    }
}

bool TextReader::eof() {
    return !more();
}

std::string TextReader::readLine() {
    if (eof()) {
        throw DosError(ErrorKind::InputPastEnd, "");
    }
    std::string line;
    takeUntil("\r\n", &line);
    skipLineEnd();
    return line;
}

// The delimiter after an item is consumed with it. From "A,B" x,5 (the first item in quotes) the
// first call returns A,B, drops the blank and x and passes the comma; the second returns 5.
std::string TextReader::readItem() {
    // Blanks and line ends before the item are skipped: an item may stand on the next line.
    while (more() && (isBlank(data_[pos_]) || isLineEnd(data_[pos_]))) {
        ++pos_;
    }
    if (eof()) {
        throw DosError(ErrorKind::InputPastEnd, "");
    }
    std::string item;
    if (data_[pos_] == '"') {
        ++pos_;
        if (!takeUntil("\"", &item)) {
            return item;  // no closing quote: the rest of the file
        }
        ++pos_;
        // Anything between the closing quote and the delimiter is dropped.
        takeUntil(",\r\n", nullptr);
    } else {
        takeUntil(",\r\n", &item);
        while (!item.empty() && isBlank(item.back())) {
            item.pop_back();
        }
    }
    // The text may end right after an item, and data_[pos_] must not be read then.
    if (!more()) {
        return item;
    }
    if (data_[pos_] == ',') {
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

// open carries over between calls, so the comma goes before an item rather than after it: "a" then
// 5 gives "a",5 with nothing trailing.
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
    // The next item starts a new record and so gets no comma.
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
