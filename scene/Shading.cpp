#include <algorithm>
#include <cstddef>

#include "RowKernels.h"
#include "ShadePixel.h"
#include "TOrvane.h"

// Threading: one worker per processor, each on its own band of whole rows. The workers read
// a record that nothing writes during a frame and write only their own rows of the picture, so
// no lock is needed; the GUI thread waits for all of them before the frame goes on.
void TOrvane::shadeMoons() {
    workers.run(0, height,
                [this](const BandWorkers::Band& band) { shadeRows(band.from, band.to); });
}

void shading::shadeRowBaseline(const RecordRow& record, int width, const Moons& moons,
                               const TOrvane::CVector3D& sun, std::uint32_t* row) {
    MoonLight light;
    for (int x = 0; x < width; ++x)
        row[x] = shadePixel(record, x, moons, light, sun);
}

// Writes every pixel of the rows, the uncovered ones black, so that a frame needs no separate
// clear of the picture: each pixel word is written once.
void TOrvane::shadeRows(std::int32_t rowFrom, std::int32_t rowTo) {
    for (std::int32_t y = rowFrom; y < rowTo; ++y)
        shadeRow(y, image->scanLine(y));
}

void TOrvane::shadeRow(std::int32_t y, std::uint32_t* row) const {
    const std::size_t i = static_cast<std::size_t>(y) * width;
    if (y < 0 || i + width > depthBuffer.size() || i + width > pixelMoon.size()) {
        // Never while the record matches the picture; should it happen, the row is black, as a
        // clear would have left it.
        std::fill(row, row + width, 0u);
        return;
    }
    kernels.shadeRow({y, depthBuffer.data() + i, pixelMoon.data() + i}, width, moons, sunPosition,
                     row);
}
