#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "TOrvane.h"

namespace {
// The truncated square root of a non-negative integer. Through a double it is exact for every
// 32-bit argument: the rounding of the root can never reach the next integer.
std::int32_t integerRoot(std::int32_t n) {
    return static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)));
}
} // namespace

void TOrvane::buildBuffers() {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixelCentre.assign(n, CVector3D{});
    pixelNormal.assign(n, CVector3D{});
    pixelNormalLength.assign(n, 1.0);
    pixelRed.assign(n, 0);
    pixelGreen.assign(n, 0);
    pixelBlue.assign(n, 0);
    depthBuffer.assign(n, INT_MIN);

    for (const auto& moon : moons) {
        const std::int32_t r = moon->radius;
        if (r <= 0)
            continue;
        const CVector3D c = moon->centre;
        const auto red = static_cast<std::uint8_t>(moon->colour >> 16 & 0xFF);
        const auto green = static_cast<std::uint8_t>(moon->colour >> 8 & 0xFF);
        const auto blue = static_cast<std::uint8_t>(moon->colour & 0xFF);

        // Rows cy - r to cy + r - 1 and, in each, columns cx - h to cx + h - 1: the sphere's
        // outline as the integer roots draw it, clipped to the picture.
        for (std::int32_t y = std::max(0, c.y - r); y < std::min(c.y + r, height); ++y) {
            const std::int32_t dy = y - c.y;
            const std::int32_t s = r * r - dy * dy;
            const std::int32_t h = integerRoot(s);
            const std::size_t rowStart = static_cast<std::size_t>(y) * width;
            for (std::int32_t x = std::max(0, c.x - h); x < std::min(c.x + h, width); ++x) {
                const std::int32_t dx = x - c.x;
                const std::int32_t dz = integerRoot(s - dx * dx);
                const std::int32_t depth = c.z + dz;
                const std::size_t i = rowStart + x;
                if (depthBuffer[i] < depth) { // strictly: on a tie the earlier moon keeps it
                    depthBuffer[i] = depth;
                    pixelCentre[i] = c;
                    pixelNormal[i] = {dx, dy, dz};
                    pixelNormalLength[i] = std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
                    pixelRed[i] = red;
                    pixelGreen[i] = green;
                    pixelBlue[i] = blue;
                }
            }
        }
    }
}
