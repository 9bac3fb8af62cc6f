#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "../antialiasing/Bands.h"
#include "TOrvane.h"

// Threading: one worker per processor, each on its own band of whole rows. The workers read
// buffers that nothing writes during a frame and write only their own rows of the picture, so
// no lock is needed; the GUI thread waits for all of them before the frame goes on.
void TOrvane::shadeMoons() {
    const int count = platform.processorCount();
    std::vector<std::unique_ptr<CThread>> workers(count);
    for (int i = 0; i < count; ++i) {
        workers[i] =
            TThread::Create<CThread>(this, bandBound(i, height, count), bandBound(i + 1, height, count));
    }
    for (auto& worker : workers) {
        worker->WaitFor();
        worker.reset();
    }
}

namespace {
// The share of a moon's colour that a surface point receives: the cosine of the angle between
// its normal and the direction from the moon's centre to the sun, capped at 1. Carried in
// 80-bit extended precision and rounded to double once, at the end. Returns -1 (unlit) when
// the sun stands at the moon's centre and gives no direction.
double brightnessOf(std::int32_t d, std::int32_t q, double normalLength) {
    if (q == 0)
        return -1.0;
    const long double c = (static_cast<long double>(d) / std::sqrt(static_cast<long double>(q))) /
                          static_cast<long double>(normalLength);
    return std::min(static_cast<double>(c), 1.0);
}

// channel x brightness, truncated: the product of an 8-bit value and a double is exact in the
// 64-bit mantissa of long double, so no rounding can lift it to the next integer.
std::uint32_t scaled(std::uint8_t channel, double brightness) {
    return static_cast<std::uint32_t>(static_cast<long double>(channel) *
                                      static_cast<long double>(brightness));
}
} // namespace

void TOrvane::shadeRows(std::int32_t rowFrom, std::int32_t rowTo) {
    if (rowFrom >= rowTo)
        return;
    if (static_cast<std::size_t>(rowTo) * width > depthBuffer.size())
        throw std::out_of_range("shading rows outside the per-pixel buffers");
    const CVector3D sun = sunPosition;
    for (std::int32_t y = rowFrom; y < rowTo; ++y) {
        std::uint32_t* row = image->scanLine(y);
        const std::size_t rowStart = static_cast<std::size_t>(y) * width;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t i = rowStart + x;
            if (depthBuffer[i] == INT_MIN)
                continue; // uncovered: stays as the clear left it
            const CVector3D centre = pixelCentre[i];
            const CVector3D n = pixelNormal[i];
            const std::int32_t lx = sun.x - centre.x, ly = sun.y - centre.y, lz = sun.z - centre.z;
            const std::int32_t d = n.x * lx + n.y * ly + n.z * lz;
            const std::int32_t q = lx * lx + ly * ly + lz * lz;
            const double brightness = brightnessOf(d, q, pixelNormalLength[i]);
            std::uint32_t word = 0;
            if (brightness >= 0)
                word = (scaled(pixelRed[i], brightness) & 0xFF) << 16 |
                       (scaled(pixelGreen[i], brightness) & 0xFF) << 8 |
                       (scaled(pixelBlue[i], brightness) & 0xFF);
            row[x] = word;
        }
    }
}
