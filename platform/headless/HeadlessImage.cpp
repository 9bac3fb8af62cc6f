/*
 * Keeps the pixel array in step with the width scanLine() multiplies by.
 */
#include "HeadlessImage.h"

#include <algorithm>
#include <cstddef>

void HeadlessImage::setPictureSize(int width, int height) {
    widthOfPicture = width;
    heightOfPicture = height;
    resizeToBlack(pixels, width, height);
}
