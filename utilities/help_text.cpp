#include "utilities/help_text.h"

#include "dos/textfile.h"

namespace utilities {

namespace {

// The first character of the line other than a blank, or 0.
char leadingMark(std::string_view line) {
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string_view::npos ? '\0' : line[at];
}

}  // namespace

std::string helpSection(std::string_view fileBytes, int topic) {
    if (topic < 1) {
        return {};
    }
    dos::TextReader reader = dos::TextReader::fromBytes(std::string(fileBytes));
    int starts = 0;
    while (!reader.eof()) {
        const std::string line = reader.readLine();
        if (leadingMark(line) == '<') {
            ++starts;
        }
        if (starts != topic) {
            continue;
        }
        // The section: every line up to the first end line.
        std::string text;
        while (!reader.eof()) {
            const std::string shown = reader.readLine();
            if (leadingMark(shown) == '>') {
                return text;
            }
            text += shown;
            text += '\r';
        }
        return {};
    }
    return {};
}

}  // namespace utilities
