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
        backwardPasses(height);
    }
    image->invalidate();
}

void TAntiAliasing::backwardPasses(int height) {
    freezeBandNeighbours(image->pictureWidth(), height);
    workers.run([this, height](int band) {
        backwardPass(bandStart(band, height), bandStart(band + 1, height));
    });
    frozen.clear();
}

void TAntiAliasing::drawAndSmooth(const std::function<void(int y, std::uint32_t* row)>& draw) {
    const int width = image->pictureWidth();
    const int height = image->pictureHeight();
    if (width < 3 || height < 3) { // nothing to smooth: the rows are only drawn
        workers.run([&](int band) {
            for (int y = bandBound(band, height, threadCount);
                 y < bandBound(band + 1, height, threadCount); ++y)
                draw(y, image->scanLine(y));
        });
        image->invalidate();
        return;
    }
    // Band i draws its interior rows, lo + 1 to hi; the first band also the top row and the last
    // the bottom row, which no band rewrites. The rows just outside a band, which a neighbouring
    // band draws and rewrites at the same time, the band draws once more for itself, into copies
    // of its own: they are what it reads of them, as the pass began.
    frozenPixels.resize(2 * static_cast<std::size_t>(threadCount) * width);
    workers.run([&](int band) {
        const int lo = bandStart(band, height), hi = bandStart(band + 1, height);
        if (lo >= hi)
            return;
        const auto live = [this](int y) { return image->scanLine(y); };
        const auto drawOutside = [&](int y, std::uint32_t* copy) -> const std::uint32_t* {
            if (y == 0 || y == height - 1) {
                draw(y, live(y));
                return live(y);
            }
            draw(y, copy);
            return copy;
        };
        std::uint32_t* copies = frozenPixels.data() + 2 * static_cast<std::size_t>(band) * width;
        const std::uint32_t* above = drawOutside(lo, copies);
        draw(lo + 1, live(lo + 1));
        for (int y = lo + 1; y <= hi; ++y) {
            const std::uint32_t* below;
            if (y < hi) {
                draw(y + 1, live(y + 1));
                below = live(y + 1);
            } else {
                below = drawOutside(hi + 1, copies + width);
            }
            rows.forward(y == lo + 1 ? above : live(y - 1), live(y), below, width,
                         static_cast<std::uint32_t>(background));
        }
    });
    backwardPasses(height);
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
