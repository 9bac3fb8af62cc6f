#include "TAntiAliasing.h"

#include <algorithm>

TAntiAliasing::TAntiAliasing(ImageControl* image, std::int32_t background, BandWorkers& workers,
                             edgefilter::Rows rows)
    : background(background), image(image), workers(workers), rows(rows) {}

void TAntiAliasing::sizeEdgeBlocks() {
    words = rows.block ? edgefilter::mapWords(image->pictureWidth(), rows.block) : 0;
    edgeBlocks.resize(static_cast<std::size_t>(words) * std::max(image->pictureHeight(), 0));
    cleared.resize(2 * static_cast<std::size_t>(workers.count()) * words);
}

void TAntiAliasing::secondPass() {
    secondPassOf(false);
}

void TAntiAliasing::secondPassOverEdgeBlocks() {
    secondPassOf(words != 0);
}

// The visited blocks are few and apart, which the processor does not fetch ahead by itself:
// asked for a few rows before the pass reaches them, they come from memory side by side instead
// of one after another. Row r's blocks are read as row r and, one row on, as the row above;
// a block with the pixels on either side of it can reach into the next line of memory.
void TAntiAliasing::prefetchEdgeBlocks(int r) const {
    const std::uint64_t* map = edgeBlocks.data() + static_cast<std::size_t>(r) * words;
    const std::uint32_t* row = image->scanLine(r);
    const std::uint32_t* above = image->scanLine(r - 1);
    const int width = image->pictureWidth();
    for (int w = 0; w < words; ++w)
        for (std::uint64_t bits = map[w]; bits; bits &= bits - 1) {
            const int first =
                edgefilter::blockFirst(width, rows.block, w * 64 + __builtin_ctzll(bits));
            __builtin_prefetch(row + first);
            __builtin_prefetch(row + first + rows.block);
            __builtin_prefetch(above + first);
            __builtin_prefetch(above + first + rows.block);
        }
}

// Over the map, a block of row y is visited when it can hold a pixel that the pass rewrites:
// one that is an edge as the pass sees it. Where the pass has not rewritten anything the picture
// is as pass 1 left it, so that is a block with an edge pixel as pass 1 left the rows (pass 1
// marked those blocks in the map, and maybe a few more), or one next to a pixel that the pass
// has rewritten. A rewritten pixel was no background, so it makes its neighbours edges only
// when it becomes background: the pixel above it, in the same block of row y - 1 (the band's
// `cleared`), and the one left of it, in the same block or, from a block's leftmost pixel, in the
// block to the left (the row loop's own carry). The first and the last row of a band read a row
// that another band rewrote in pass 1, after the map was made, and are visited whole.
void TAntiAliasing::secondPassOf(bool overEdgeBlocks) {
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
        std::uint64_t* clearedBelow =
            overEdgeBlocks ? cleared.data() + 2 * static_cast<std::size_t>(band.index) * words
                           : nullptr;
        std::uint64_t* clearedHere = overEdgeBlocks ? clearedBelow + words : nullptr;
        for (int y = band.to - 1; y >= band.from; --y) {
            if (overEdgeBlocks && y - prefetchRows > band.from && y - prefetchRows < band.to - 1)
                prefetchEdgeBlocks(y - prefetchRows);
            std::uint64_t* visit = nullptr;
            if (overEdgeBlocks && y != band.from && y != band.to - 1) {
                visit = edgeBlocks.data() + static_cast<std::size_t>(y) * words;
                for (int w = 0; w < words; ++w)
                    visit[w] |= clearedBelow[w];
            }
            rows.backward(y == band.from ? above : live(y - 1), live(y),
                          y == band.to - 1 ? below : live(y + 1), width,
                          static_cast<std::uint32_t>(background), visit, clearedHere);
            std::swap(clearedBelow, clearedHere);
        }
    });
}
