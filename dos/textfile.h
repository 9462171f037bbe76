// Sequential text files: lines ended by CR LF, and the comma-separated item format of the work
// files (text items in double quotes, numbers as plain decimal text).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/filesystem.h"

namespace dos {

// Reads a text file; lines end in CR LF, LF or CR; a final Ctrl+Z ends the text. The text is
// either read whole at open or streamed from a source in blocks (memory bounded however long
// the file: a line or item longer than the reader's limit keeps its first bytes only).
class TextReader {
  public:
    // Fills buf with up to size bytes; 0 at the end. May throw.
    using Source = std::function<std::size_t(char* buf, std::size_t size)>;
    // The longest line or item a streamed reader keeps: the longest string of the program.
    static constexpr std::size_t kLongestStreamedText = 32767;

    TextReader(FileSystem& fs, std::string_view dosPath);  // 53 when missing
    // Parses text that is already in memory.
    static TextReader fromBytes(std::string bytes);
    // Parses the text a source gives, a block at a time.
    static TextReader fromSource(Source source);

    bool eof();              // no more bytes (EOF())
    std::string readLine();  // LINE INPUT: 62 InputPastEnd at the end
    // INPUT #: the next free-format item. Quoted: the text between the quotes, commas inside
    // belong to it; unquoted: up to the next comma or line end, leading blanks skipped and
    // trailing blanks dropped. A line end before the item lets it continue on the next line.
    // 62 InputPastEnd when nothing is left.
    std::string readItem();
    double readNumber();  // an item read as a number (val rules)

  private:
    TextReader(std::string bytes, Source source, std::size_t longest);
    bool more();         // a byte at the read position (reading on from the source)
    void refill();       // the next block of the source
    void skipLineEnd();  // CR LF, CR or LF at the read position
    // Appends to out (when given, up to the limit) the bytes up to the first of stops or the
    // end; returns whether a stop was found (the read position is at it).
    bool takeUntil(std::string_view stops, std::string* out);
    std::string data_;
    std::size_t pos_ = 0;
    Source source_;  // empty once the source has ended
    std::size_t longest_;
};

// Builds the text of a file; write() puts it on disk in one go.
class TextWriter {
  public:
    TextWriter& line(std::string_view text);  // text + CR LF
    TextWriter& text(std::string_view text);  // text without line end
    // WRITE #: items separated by commas, texts quoted, numbers as plain text, then CR LF.
    TextWriter& textItem(std::string_view text);
    TextWriter& numberItem(double value);      // a double: up to 15 significant digits
    TextWriter& singleItem(float value);       // a single: up to 7 significant digits
    TextWriter& integerItem(long long value);  // "12", "-3"
    TextWriter& endItems();
    const std::string& bytes() const { return data_; }
    // Replaces the file atomically (FileSystem::replaceAll).
    void replace(FileSystem& fs, std::string_view dosPath) const;
    // Appends to the file and syncs it.
    void append(FileSystem& fs, std::string_view dosPath) const;

  private:
    std::string data_;
    bool itemsOpen_ = false;
};

}  // namespace dos
