#include "utilities/help_text.h"

#include <algorithm>
#include <cstring>

#include "dos/line_ends.h"

namespace utilities {

namespace {

// The first character of the line other than a blank, or 0.
char leadingMark(std::string_view line) {
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string_view::npos ? '\0' : line[at];
}

// The lines of a DOS text file, as LINE INPUT reads them: ended by CR LF, CR or LF; a Ctrl+Z
// ends the text. Each is a view into the file's bytes.
class Lines {
  public:
    explicit Lines(std::string_view bytes) : text_(bytes) {
        if (const void* z = std::memchr(bytes.data(), '\x1A', bytes.size())) {
            text_ = bytes.substr(
                0, static_cast<std::size_t>(static_cast<const char*>(z) - bytes.data()));
        }
    }

    // The next line; false at the end of the text.
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) {
            return false;
        }
        const std::size_t end = std::min(ends_.from(text_, pos_), text_.size());
        line = text_.substr(pos_, end - pos_);
        pos_ = end;
        if (pos_ < text_.size() && text_[pos_] == '\r') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\n') {
                ++pos_;
            }
        } else if (pos_ < text_.size() && text_[pos_] == '\n') {
            ++pos_;
        }
        return true;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    dos::LineEnds ends_;
};

}  // namespace

std::string helpSection(std::string_view fileBytes, int topic) {
    if (topic < 1) {
        return {};
    }
    Lines lines(fileBytes);
    int starts = 0;
    std::string_view line;
    while (lines.next(line)) {
        if (leadingMark(line) == '<') {
            ++starts;
        }
        if (starts != topic) {
            continue;
        }
        // The section: every line up to the first end line.
        std::string text;
        while (lines.next(line)) {
            if (leadingMark(line) == '>') {
                return text;
            }
            text += line;
            text += '\r';
        }
        return {};
    }
    return {};
}

}  // namespace utilities
