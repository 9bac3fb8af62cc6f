#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "../antialiasing/Bands.h"
#include "RowKernels.h"
#include "ShadePixel.h"
#include "TOrvane.h"

// Threading: one worker per processor, each on its own band of whole rows. The workers read
// buffers that nothing writes during a frame and write only their own rows of the picture, so
// no lock is needed; the GUI thread waits for all of them before the frame goes on.
void TOrvane::shadeMoons() {
    const int count = platform.processorCount();
    std::vector<std::unique_ptr<CThread>> workers(count);
    for (int i = 0; i < count; ++i) {
        workers[i] = TThread::Create<CThread>(this, bandBound(i, height, count),
                                              bandBound(i + 1, height, count));
    }
    for (auto& worker : workers) {
        worker->WaitFor();
        worker.reset();
    }
}

void shading::shadeRowBaseline(const BufferRow& buffers, int width, std::size_t readable,
                               const TOrvane::CVector3D& sun, std::uint32_t* row) {
    MoonLight light;
    for (int x = 0; x < width; ++x) {
        if (x % 8 == 0 && static_cast<std::size_t>(x + prefetchDistance + 8) <= readable)
            prefetchBuffers(buffers, x);
        row[x] = shadePixel(buffers, x, light, sun);
    }
}

// Writes every pixel of the rows, the uncovered ones black, so that a frame needs no separate
// clear of the picture: each pixel word is written once.
void TOrvane::shadeRows(std::int32_t rowFrom, std::int32_t rowTo) {
    if (rowFrom >= rowTo)
        return;
    if (static_cast<std::size_t>(rowTo) * width > depthBuffer.size()) {
        // Never while the buffers match the picture; should it happen, the band is left black,
        // as the frame's clear would have left it.
        for (std::int32_t y = rowFrom; y < rowTo; ++y)
            std::fill(image->scanLine(y), image->scanLine(y) + image->pictureWidth(), 0u);
        throw std::out_of_range("shading rows outside the per-pixel buffers");
    }
    const auto shadeRow = kernels.shadeRow;
    for (std::int32_t y = rowFrom; y < rowTo; ++y) {
        const std::size_t i = static_cast<std::size_t>(y) * width;
        const shading::BufferRow buffers{depthBuffer.data() + i, pixelCentre.data() + i,
                                         pixelNormal.data() + i, pixelNormalLength.data() + i,
                                         pixelRed.data() + i,    pixelGreen.data() + i,
                                         pixelBlue.data() + i};
        const std::size_t readable = static_cast<std::size_t>(rowTo - y) * width;
        shadeRow(buffers, width, readable, sunPosition, image->scanLine(y));
    }
}
