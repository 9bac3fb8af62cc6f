#pragma once
#include <cstdint>

// The largest picture a scene draws. Up to this side the scene's arithmetic stays in 32 bits,
// and at this area the picture and the scene's buffers take about 3 GB. The renderer refuses
// larger sizes; a window larger than this (a host window resized without limit) gets a picture
// of the bounded size in its top-left corner, and black around it.
constexpr int largestPictureSide = 16000;
constexpr std::int64_t largestPictureArea = std::int64_t{1} << 26; // 8192 x 8192

struct PictureSize {
    int width;
    int height;
};

// The size itself when it is within the bounds; otherwise the largest size within them of
// (nearly) the same shape.
PictureSize boundedPictureSize(int width, int height);
