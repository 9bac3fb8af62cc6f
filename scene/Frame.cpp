// A frame: the sun moves on, every row of the picture is shaded from the record and smoothed,
// and the sun is marked.
#include "../platform/threads/BandWorkers.h"
#include "SineCosine.h"
#include "TOrvane.h"

namespace {
constexpr double sunDepthSwing = 500; // the sun's depth runs from -500 to 500
constexpr int sunEdgeMargin = 10;     // the sun turns this many pixels short of each edge
} // namespace

void TOrvane::step() {
    const double angle = sun.angle();
    sun.advance();
    drawAt(angle);
}

void TOrvane::drawAt(double angle) {
    placeSun(angle);
    drawFrame();
    if (showSun)
        drawSun();
}

void TOrvane::placeSun(double angle) {
    const double hw = width / 2;
    sunPosition.z = static_cast<std::int32_t>(sine(angle) * sunDepthSwing);
    sunPosition.x = static_cast<std::int32_t>(hw + cosine(angle) * (hw - sunEdgeMargin));
    sunPosition.y = height / 2;
}

// The same picture as shading every row and then running both smoothing passes over it, drawn
// in one go: each band shades its rows and runs the first smoothing pass over each row as soon
// as the row below it is shaded, while both are still in the processor's caches, instead of
// reading the picture back from memory. The shading writes every pixel, so the picture needs no
// clear first.
//
// Threading: the bands of the first pass (TAntiAliasing's, over the interior rows) on the
// scene's workers. The rows just outside a band, which a neighbouring band shades and rewrites
// at the same time, the band shades once more for itself, into copies of its own: they are what
// it reads of them, as the pass began. The first band also shades the top row and the last the
// bottom row, which no band rewrites. Then the second pass, on the same workers.
//
// The second pass reads back only the blocks of pixels where it can have work, which the first
// pass notes as it rewrites pixels (TAntiAliasing's map).
void TOrvane::drawFrame() {
    const int pictureWidth = image->pictureWidth();
    const int pictureHeight = image->pictureHeight();
    const auto live = [this](int y) { return image->scanLine(y); };
    if (pictureWidth < 3 || pictureHeight < 3) { // nothing to smooth: the rows are only shaded
        workers.run(0, pictureHeight, [&](const BandWorkers::Band& band) {
            for (int y = band.from; y < band.to; ++y)
                shadeRow(y, live(y));
        });
        image->invalidate();
        return;
    }
    bandEdges.resize(2 * static_cast<std::size_t>(workers.count()) * pictureWidth);
    antiAliasing->sizeEdgeBlocks();
    workers.run(antiAliasing->firstRow(), antiAliasing->endRow(), [&](const BandWorkers::Band& band) {
        if (band.from >= band.to)
            return;
        const auto shadeOutside = [&](int y, std::uint32_t* copy) -> const std::uint32_t* {
            if (y == 0 || y == pictureHeight - 1) {
                shadeRow(y, live(y));
                return live(y);
            }
            shadeRow(y, copy);
            return copy;
        };
        std::uint32_t* copies =
            bandEdges.data() + 2 * static_cast<std::size_t>(band.index) * pictureWidth;
        const std::uint32_t* above = shadeOutside(band.from - 1, copies);
        shadeRow(band.from, live(band.from));
        for (int y = band.from; y < band.to; ++y) {
            const std::uint32_t* below;
            if (y + 1 < band.to) {
                shadeRow(y + 1, live(y + 1));
                below = live(y + 1);
            } else {
                below = shadeOutside(band.to, copies + pictureWidth);
            }
            antiAliasing->forwardRowMarking(y == band.from ? above : live(y - 1), live(y), below, y,
                                            y > band.from);
        }
    });
    antiAliasing->secondPassOverEdgeBlocks();
    image->invalidate();
}
