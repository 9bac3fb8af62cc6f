#include "PictureBounds.h"

#include <algorithm>
#include <cmath>

PictureSize boundedPictureSize(int width, int height) {
    width = std::clamp(width, 0, largestPictureSide);
    height = std::clamp(height, 0, largestPictureSide);
    const std::int64_t area = std::int64_t{width} * height;
    if (area <= largestPictureArea)
        return {width, height};
    // Both sides shrink by the same factor; the rounding down keeps the area within bounds.
    const double scale = std::sqrt(static_cast<double>(largestPictureArea) / area);
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
    while (std::int64_t{width} * height > largestPictureArea)
        --(width > height ? width : height);
    return {width, height};
}
