#pragma once
#include <cstdint>

// Where band `band` of `count` starts in a range of `rows` rows; it ends where band + 1 starts.
// The bands follow one another without gaps, and their sizes differ by at most one row.
inline int bandBound(int band, int rows, int count) {
    return static_cast<int>(static_cast<std::int64_t>(band) * rows / count);
}
