// Breaking text into screen lines: at CR, LF or CR LF, and where a line is wider than the room,
// at the last blank that fits (or hard at the width when a word is longer).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tk {

struct TextLine {
    std::size_t start;   // offset in the text
    std::size_t length;  // characters shown (the breaking blank and line ends excluded)
};

std::vector<TextLine> wrapText(std::string_view text, int width);
std::vector<std::string> wrapLines(std::string_view text, int width);
// Lines split at CR, LF or CR LF only.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace tk
