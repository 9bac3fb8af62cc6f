/*
 * Smooths a finished picture in two passes over its rows. Pass 1 is shared out in bands among the
 * worker team here, while pass 2 is handed to the pass object; pass 1 must be complete before pass
 * 2 begins. The single-band functions walk their rows on the calling thread and check no sizes, so
 * their caller must choose rows that have a neighbour above and below.
 */
#include "BandedSmoothing.h"

#include <algorithm>

void BandedSmoothing::smooth() {
    if (image->pictureWidth() >= 3 && image->pictureHeight() >= 3) {
        firstPass();
        pass.secondPass();
    }
    image->invalidate();
}

void BandedSmoothing::firstPass() {
    const int width = image->pictureWidth();
    if (width >= 3 && image->pictureHeight() >= 3) {
        const auto live = [this](int y) { return image->scanLine(y); };
        // Pass 1's bands read the rows next to them as the pass began: copies taken first.
        bandEdges.resize(2 * static_cast<std::size_t>(workers.count()) * width);
        for (int i = 0; i < workers.count(); ++i) {
            const auto band = workers.band(i, pass.firstRow(), pass.endRow());
            if (band.from < band.to) {
                // Slot i holds two rows, the one above the band and then the one below: at width
                // 100, band 1 has them at 200 and 300.
                std::uint32_t* copies = bandEdges.data() + 2 * static_cast<std::size_t>(i) * width;
                std::copy(live(band.from - 1), live(band.from - 1) + width, copies);
                std::copy(live(band.to), live(band.to) + width, copies + width);
            }
        }
        workers.run(pass.firstRow(), pass.endRow(), [&](const BandWorkers::Band& band) {
            const std::uint32_t* above =
                bandEdges.data() + 2 * static_cast<std::size_t>(band.index) * width;
            const std::uint32_t* below = above + width;
            for (int y = band.from; y < band.to; ++y)
                pass.forwardRow(y == band.from ? above : live(y - 1), live(y),
                                y == band.to - 1 ? below : live(y + 1));
        });
    }
}

void BandedSmoothing::forwardPass(int rowFrom, int rowTo) {
    for (int y = rowFrom; y < rowTo; ++y)
        pass.forwardRow(image->scanLine(y - 1), image->scanLine(y), image->scanLine(y + 1));
}

void BandedSmoothing::backwardPass(int rowFrom, int rowTo) {
    // Goes upwards, with rowTo included and rowFrom left out: 2 and 5 give rows 5, 4, 3.
    for (int y = rowTo; y > rowFrom; --y)
        pass.backwardRow(image->scanLine(y - 1), image->scanLine(y), image->scanLine(y + 1));
}
