#include "HeadlessImage.h"

#include <algorithm>
#include <cstddef>

void HeadlessImage::setPictureSize(int width, int height) {
    widthOfPicture = width;
    heightOfPicture = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() == count)
        std::fill(pixels.begin(), pixels.end(), 0u);
    else
        resizeForOverwrite(pixels, count); // fresh memory, black already
}
