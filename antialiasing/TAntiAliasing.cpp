#include "TAntiAliasing.h"

#include <algorithm>

TAntiAliasing::TAntiAliasing(ImageControl* image, std::int32_t background, BandWorkers& workers,
                             edgefilter::Rows rows)
    : threadCount(workers.count()), background(background), image(image), workers(workers),
      rows(rows) {}

void TAntiAliasing::smooth() {
    if (image->pictureWidth() >= 3 && image->pictureHeight() >= 3) {
        // One worker per band; all of pass 1 has finished before pass 2 begins.
        freezeBandNeighbours();
        workers.run(firstRow(), endRow(),
                    [this](const BandWorkers::Band& band) { forwardPass(band.from, band.to); });
        secondPass();
    }
    image->invalidate();
}

void TAntiAliasing::secondPass() {
    freezeBandNeighbours();
    workers.run(firstRow(), endRow(), [this](const BandWorkers::Band& band) {
        backwardPass(band.from - 1, band.to - 1);
    });
    frozen.clear();
}

void TAntiAliasing::freezeBandNeighbours() {
    const int width = image->pictureWidth();
    std::vector<int> outside;
    for (int i = 0; i < threadCount; ++i) {
        const auto band = workers.band(i, firstRow(), endRow());
        if (band.from < band.to) {
            outside.push_back(band.from - 1); // the row above the band
            outside.push_back(band.to);       // the row below it
        }
    }
    frozenPixels.resize(outside.size() * static_cast<std::size_t>(width));
    frozen.assign(image->pictureHeight(), nullptr);
    for (std::size_t k = 0; k < outside.size(); ++k) {
        std::uint32_t* copy = frozenPixels.data() + k * width;
        const std::uint32_t* live = image->scanLine(outside[k]);
        std::copy(live, live + width, copy);
        frozen[outside[k]] = copy;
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
    for (int y = rowFrom; y < rowTo; ++y)
        rows.forward(neighbourRow(y - 1, rowFrom, rowTo - 1), image->scanLine(y),
                     neighbourRow(y + 1, rowFrom, rowTo - 1), width,
                     static_cast<std::uint32_t>(background));
}

void TAntiAliasing::backwardPass(std::int32_t rowFrom, std::int32_t rowTo) {
    const int width = image->pictureWidth();
    for (int y = rowTo; y > rowFrom; --y)
        rows.backward(neighbourRow(y - 1, rowFrom + 1, rowTo), image->scanLine(y),
                      neighbourRow(y + 1, rowFrom + 1, rowTo), width,
                      static_cast<std::uint32_t>(background));
}
