#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "RecordRows.h"
#include "RowKernels.h"
#include "TOrvane.h"

using rebuild::integerRoot;

using rebuild::noMoon;

// The rebuild: each band of rows on a worker of its own, every moon in order draws its depths
// into the band, and each pixel remembers which moon won it (a later moon wins only with a
// strictly greater depth, so the first of two equal depths keeps the pixel, whatever the band).
void TOrvane::buildBuffers() {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Every element is written below, by the band that holds it: no clear first.
    resizeForOverwrite(depthBuffer, n);
    resizeForOverwrite(pixelMoon, n);

    workers.run(0, height,
                [this](const BandWorkers::Band& band) { drawDepths(band.from, band.to); });
}

void TOrvane::drawDepths(std::int32_t rowFrom, std::int32_t rowTo) {
    std::uint16_t* winner = pixelMoon.data();
    const std::size_t first = static_cast<std::size_t>(rowFrom) * width;
    const std::size_t last = static_cast<std::size_t>(rowTo) * width;
    std::fill(depthBuffer.begin() + first, depthBuffer.begin() + last, INT_MIN);
    std::fill(winner + first, winner + last, noMoon);

    const auto drawRow = kernels.drawRow;
    for (std::size_t index = 0; index < moons.size(); ++index) {
        const COrvane& moon = *moons[index];
        const std::int32_t r = moon.radius;
        if (r <= 0)
            continue;
        const CVector3D c = moon.centre;
        // Rows cy - r to cy + r - 1 and, in each, columns cx - h to cx + h - 1: the sphere's
        // outline as the integer roots draw it, clipped to the band and the picture.
        const std::int32_t yFrom = std::max({0, c.y - r, rowFrom});
        const std::int32_t yTo = std::min({c.y + r, height, rowTo});
        for (std::int32_t y = yFrom; y < yTo; ++y) {
            const std::int32_t dy = y - c.y;
            const std::int32_t s = r * r - dy * dy;
            const std::int32_t h = integerRoot(s);
            const std::int32_t xFrom = std::max(0, c.x - h);
            const std::int32_t xTo = std::min(c.x + h, width);
            if (xFrom >= xTo)
                continue;
            const std::size_t rowStart = static_cast<std::size_t>(y) * width;
            drawRow({xFrom, xTo, c.x, s, c.z, static_cast<std::uint16_t>(index)},
                    depthBuffer.data() + rowStart, winner + rowStart);
        }
    }
}

void rebuild::drawRowBaseline(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner) {
    // dz, the largest integer whose square is at most s - dx^2, is walked from one column to
    // the next instead of taken as a root afresh: it changes by little.
    std::int32_t dz = integerRoot(row.s - (row.xFrom - row.cx) * (row.xFrom - row.cx));
    for (std::int32_t x = row.xFrom; x < row.xTo; ++x) {
        const std::int32_t dx = x - row.cx;
        const std::int32_t t = row.s - dx * dx;
        while ((dz + 1) * (dz + 1) <= t)
            ++dz;
        while (dz * dz > t)
            --dz;
        const std::int32_t moonDepth = row.cz + dz;
        if (depth[x] < moonDepth) {
            depth[x] = moonDepth;
            winner[x] = row.index;
        }
    }
}
