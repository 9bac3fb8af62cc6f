#include "HeadlessImage.h"

#include <cstddef>

void HeadlessImage::setPictureSize(int width, int height) {
    widthOfPicture = width;
    heightOfPicture = height;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}
