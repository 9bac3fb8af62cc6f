#include <algorithm>

#include "../platform/arithmetic/Random.h"
#include "PictureBounds.h"
#include "TOrvane.h"

namespace {
constexpr int radiusDivisor = 7; // the largest radius is a seventh of the picture's smaller side
constexpr int depthRange = 1000; // centres lie at depths -500 to 499
constexpr int depthOffset = 500;
} // namespace

void TOrvane::setMoonCount(std::int32_t count) {
    count = std::clamp(count, 0, maximumMoonCount);
    moons.clear(); // every old moon is freed, also when the count stays the same
    moons.reserve(count);
    for (std::int32_t i = 0; i < count; ++i)
        moons.push_back(std::make_unique<COrvane>());
}

void TOrvane::sizePicture() {
    const PictureSize size = boundedPictureSize(image->width(), image->height());
    width = size.width;
    height = size.height;
    image->setPictureSize(width, height);
}

void TOrvane::layoutMoons() {
    sizePicture();

    const int maximumRadius = std::min(width, height) / radiusDivisor;
    for (auto& moon : moons) {
        // The draws come in a fixed order, so that one seed always gives the same moons.
        const std::int32_t z = random->next(depthRange) - depthOffset;
        const std::int32_t y = random->next(height);
        const std::int32_t x = random->next(width);
        const std::int32_t radius = random->next(maximumRadius);
        const std::int32_t red = random->next(256);
        const std::int32_t green = random->next(256);
        const std::int32_t blue = random->next(256);
        moon->colour = red * 65536 + green * 256 + blue;
        moon->radius = radius;
        moon->centre = {x, y, z};
    }
    sunPosition = {width / 2, height / 2, 0};
    buildBuffers();
}
