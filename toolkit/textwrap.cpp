/*
 * Computes line breaks as offsets and lengths into the text; the functions returning strings cut
 * them out of that result. An empty text gives one empty line, and a line end at the very end of
 * the text adds an empty line after it.
 */
#include "toolkit/textwrap.h"

#include <string.h>

#include "dos/line_ends.h"

namespace tk {

std::vector<TextLine> wrapText(std::string_view text, int width) {
    std::vector<TextLine> out;
    const std::size_t w = width < 1 ? 1 : static_cast<std::size_t>(width);
    dos::LineEnds ends;
    std::size_t pos = 0;
    for (;;) {
        std::size_t eol = ends.from(text, pos);
        std::size_t lineEnd = eol == std::string_view::npos ? text.size() : eol;
        // Wrap [pos, lineEnd).
        std::size_t start = pos;
        do {
            std::size_t len = lineEnd - start;
            if (len <= w) {
                out.push_back({start, len});
                start = lineEnd;
                break;
            }
            // The last blank of the room, looked for in the room only: a search back through
            // the whole line would make a long line without blanks take quadratic time.
            const void* blank = ::memrchr(text.data() + start, ' ', w + 1);
            // The search covers w + 1 characters, so a blank right behind a full line counts: at
            // width 5, "hello world" becomes {0, 5} and {6, 5}.
            std::size_t cut =
                blank == nullptr
                    ? std::string_view::npos
                    : static_cast<std::size_t>(static_cast<const char*>(blank) - text.data());
            // Breaking at a blank in the first place would give an empty line, so the line is cut
            // at the full width.
            if (cut == std::string_view::npos || cut == start) {
                out.push_back({start, w});
                start += w;
            } else {
                out.push_back({start, cut - start});
                start = cut + 1;
            }
        } while (start < lineEnd);
        if (eol == std::string_view::npos) {
            break;
        }
        pos = eol + 1;
        // CR LF is one line end; without this step the LF would add an empty line.
        if (text[eol] == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    return out;
}

std::vector<std::string> wrapLines(std::string_view text, int width) {
    std::vector<std::string> out;
    for (const TextLine& l : wrapText(text, width)) {
        out.emplace_back(text.substr(l.start, l.length));
    }
    return out;
}

std::vector<std::string> splitLines(std::string_view text) {
    return wrapLines(text, 1 << 20);
}

}  // namespace tk
