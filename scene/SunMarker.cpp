#include <climits>
#include <cstddef>

#include "TOrvane.h"

namespace {
constexpr std::uint32_t sunColour = 0x00FFFF00; // yellow
}

void TOrvane::drawSun() {
    const auto [sx, sy, sz] = sunPosition;
    const bool sunInPicture = sx >= 0 && sx < width && sy >= 0 && sy < height;
    // Only the sun's own pixel decides: a moon there at least as near as the sun hides it.
    // A sun off the picture (a picture under 20 pixels wide) has nothing in front of it.
    if (sunInPicture && depthBuffer.at(static_cast<std::size_t>(sy) * width + sx) >= sz)
        return;
    const int pictureWidth = image->pictureWidth(), pictureHeight = image->pictureHeight();
    const auto put = [&](std::int32_t x, std::int32_t y) {
        if (x >= 0 && x < pictureWidth && y >= 0 && y < pictureHeight)
            image->scanLine(y)[x] = sunColour;
    };
    put(sx, sy - 1);
    put(sx - 1, sy);
    put(sx, sy);
    put(sx + 1, sy);
    put(sx, sy + 1);
}
