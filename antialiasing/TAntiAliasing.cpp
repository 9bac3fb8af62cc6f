#include "TAntiAliasing.h"

#include <algorithm>

TAntiAliasing::TAntiAliasing(ImageControl* image, std::int32_t background, BandWorkers& workers,
                             edgefilter::Rows rows)
    : background(background), image(image), workers(workers), rows(rows) {}

void TAntiAliasing::secondPass() {
    const int width = image->pictureWidth();
    const auto live = [this](int y) { return image->scanLine(y); };
    // The rows next to each band, copied before any band starts: the band beside a row rewrites
    // it during the pass, the last row of a band first.
    bandEdges.resize(2 * static_cast<std::size_t>(workers.count()) * width);
    for (int i = 0; i < workers.count(); ++i) {
        const auto band = workers.band(i, firstRow(), endRow());
        if (band.from < band.to) {
            std::uint32_t* copies = bandEdges.data() + 2 * static_cast<std::size_t>(i) * width;
            std::copy(live(band.from - 1), live(band.from - 1) + width, copies);
            std::copy(live(band.to), live(band.to) + width, copies + width);
        }
    }
    workers.run(firstRow(), endRow(), [&](const BandWorkers::Band& band) {
        const std::uint32_t* above =
            bandEdges.data() + 2 * static_cast<std::size_t>(band.index) * width;
        const std::uint32_t* below = above + width;
        for (int y = band.to - 1; y >= band.from; --y)
            backwardRow(y == band.from ? above : live(y - 1), live(y),
                        y == band.to - 1 ? below : live(y + 1));
    });
}
