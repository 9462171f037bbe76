// Positions and sizes in character cells.
#pragma once

namespace tk {

// A rectangle: top row, left column (0-based), height in rows, width in columns.
struct Rect {
    int top = 0;
    int left = 0;
    int height = 1;
    int width = 10;

    int bottom() const { return top + height - 1; }
    int right() const { return left + width - 1; }
    bool contains(int row, int col) const {
        return row >= top && row <= bottom() && col >= left && col <= right();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tk
