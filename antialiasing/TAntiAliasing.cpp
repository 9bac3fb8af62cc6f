#include "TAntiAliasing.h"

#include "../platform/InstructionSets.h"
#include "Bands.h"
#include "EdgeFilter.h"

#include <algorithm>
#include <memory>

TAntiAliasing::TAntiAliasing(ImageControl* image, std::int32_t background, BandWorkers& workers,
                             InstructionSet instructions)
    : threadCount(workers.count()), background(background), image(image), workers(workers),
      rows(edgefilter::rowsFor(instructions)) {}

int TAntiAliasing::bandStart(int band, int height) const {
    return bandBound(band, height - 2, threadCount); // the interior rows 1 to height - 2
}

void TAntiAliasing::smooth() {
    const int width = image->pictureWidth();
    const int height = image->pictureHeight();
    if (width >= 3 && height >= 3) {
        // One worker per band; all of pass 1 has finished before pass 2 begins.
        freezeBandNeighbours(width, height);
        workers.run([this, height](int band) {
            forwardPass(bandStart(band, height) + 1, bandStart(band + 1, height) + 1);
        });
        freezeBandNeighbours(width, height);
        workers.run([this, height](int band) {
            backwardPass(bandStart(band, height), bandStart(band + 1, height));
        });
        frozen.clear();
    }
    image->invalidate();
}

void TAntiAliasing::freezeBandNeighbours(int width, int height) {
    std::vector<int> rows;
    for (int i = 0; i < threadCount; ++i) {
        const int lo = bandStart(i, height), hi = bandStart(i + 1, height);
        if (lo < hi) {
            rows.push_back(lo);     // the row above the band
            rows.push_back(hi + 1); // the row below it
        }
    }
    frozenPixels.resize(rows.size() * static_cast<std::size_t>(width));
    frozen.assign(height, nullptr);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::uint32_t* copy = frozenPixels.data() + k * width;
        const std::uint32_t* live = image->scanLine(rows[k]);
        std::copy(live, live + width, copy);
        frozen[rows[k]] = copy;
    }
}

const std::uint32_t* TAntiAliasing::neighbourRow(int y, int first, int last) {
    if ((y < first || y > last) && !frozen.empty() && frozen[y])
        return frozen[y];
    return image->scanLine(y);
}

bool TAntiAliasing::isEdge(const std::uint32_t* above, const std::uint32_t* current,
                           const std::uint32_t* below, int x) const {
    return edgefilter::isEdge(above, current, below, x, static_cast<std::uint32_t>(background));
}

void TAntiAliasing::forwardPass(std::int32_t rowFrom, std::int32_t rowTo) {
    const int width = image->pictureWidth();
    const auto filterRow = rows.forward;
    for (int y = rowFrom; y < rowTo; ++y)
        filterRow(neighbourRow(y - 1, rowFrom, rowTo - 1), image->scanLine(y),
                  neighbourRow(y + 1, rowFrom, rowTo - 1), width,
                  static_cast<std::uint32_t>(background));
}

void TAntiAliasing::backwardPass(std::int32_t rowFrom, std::int32_t rowTo) {
    const int width = image->pictureWidth();
    const auto filterRow = rows.backward;
    for (int y = rowTo; y > rowFrom; --y)
        filterRow(neighbourRow(y - 1, rowFrom + 1, rowTo), image->scanLine(y),
                  neighbourRow(y + 1, rowFrom + 1, rowTo), width,
                  static_cast<std::uint32_t>(background));
}
