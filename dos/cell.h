// One cell of the text screen: a CP437 byte and its colours.
#pragma once

#include <cstdint>

namespace dos {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;  // 0-15
    std::uint8_t bg = 0;  // 0-15
    bool blink = false;
    friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace dos
