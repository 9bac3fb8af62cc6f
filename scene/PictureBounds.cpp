#include "PictureBounds.h"

#include <algorithm>
#include <cmath>

PictureSize boundedPictureSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::int64_t area = std::int64_t{width} * height;
    if (width <= largestPictureSide && height <= largestPictureSide && area <= largestPictureArea)
        return {width, height};
    // Both sides shrink by the same factor, so that the picture keeps the window's shape (a page
    // that shows it stretched to the window would draw ellipses); rounding down keeps it within
    // the bounds.
    const double scale =
        std::min(static_cast<double>(largestPictureSide) / std::max(width, height),
                 std::sqrt(static_cast<double>(largestPictureArea) / static_cast<double>(area)));
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
    while (std::int64_t{width} * height > largestPictureArea)
        --(width > height ? width : height);
    return {width, height};
}
