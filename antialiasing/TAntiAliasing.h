#pragma once
#include <cstdint>
#include <vector>

#include "../platform/threads/BandWorkers.h"
#include "../platform/ImageControl.h"
#include "EdgeFilter.h"

// Softens the outlines of the moons and the line between their lit and dark sides: every pixel
// that is not background but touches background along a row or column is replaced by the
// average of its four direct neighbours. Two passes run in place over the picture, the first
// top to bottom and left to right, the second bottom to top and right to left.
//
// Threading: each pass splits the interior rows (1 to height - 2) into one band per worker of
// the scene's team and waits for every band before the next pass starts. A band reads the rows
// just outside it as they were when the pass began, so a frame depends on the picture and the
// worker count only, never on how the threads happen to be scheduled. The frame runs the first
// pass itself, band by band as it shades (scene/Frame.cpp), and makes those rows for itself;
// the second pass copies them here before its workers start.
class TAntiAliasing {
public:
    // The passes run their bands on `workers`, one band per worker, with the row loops `rows`.
    TAntiAliasing(ImageControl* image, std::int32_t background, BandWorkers& workers,
                  edgefilter::Rows rows);

    // Pass 1 over one row, reading `above` and `below` as its neighbours.
    void forwardRow(const std::uint32_t* above, std::uint32_t* row,
                    const std::uint32_t* below) const {
        rows.forward(above, row, below, image->pictureWidth(),
                     static_cast<std::uint32_t>(background), nullptr, nullptr);
    }
    // The same over row y, also filling pass 2's map of the blocks to visit (EdgeFilter.h): row
    // y's, and the row above's when `withRowAbove` (that row is the same band's). Make room for
    // the map first, with sizeEdgeBlocks, before the pass starts.
    void forwardRowMarking(const std::uint32_t* above, std::uint32_t* row,
                           const std::uint32_t* below, int y, bool withRowAbove) {
        std::uint64_t* map =
            words ? edgeBlocks.data() + static_cast<std::size_t>(y) * words : nullptr;
        rows.forward(above, row, below, image->pictureWidth(),
                     static_cast<std::uint32_t>(background), map,
                     map && withRowAbove ? map - words : nullptr);
    }
    void sizeEdgeBlocks();
    // Pass 2 over one row, the same way, every pixel of it.
    void backwardRow(const std::uint32_t* above, std::uint32_t* row,
                     const std::uint32_t* below) const {
        rows.backward(above, row, below, image->pictureWidth(),
                      static_cast<std::uint32_t>(background), nullptr, nullptr);
    }
    // All of pass 2, once pass 1 has finished everywhere, every pixel of every row.
    void secondPass();

    // Pass 2 visiting, in the inner rows of each band (all but its first and its last), only
    // the blocks where it can rewrite a pixel (see secondPassOf), once pass 1 has run over every
    // row with forwardRowMarking.
    void secondPassOverEdgeBlocks();

    // The first and the end of the rows that both passes smooth, which they band.
    int firstRow() const { return 1; }
    int endRow() const { return image->pictureHeight() - 1; }

private:
    void secondPassOf(bool overEdgeBlocks);
    // How many rows ahead of the pass the blocks of a row's map are asked for from memory.
    static constexpr int prefetchRows = 2;
    void prefetchEdgeBlocks(int y) const;

    const std::int32_t background;
    ImageControl* const image;
    BandWorkers& workers;
    edgefilter::Rows rows;
    // The row above and the row below each band, by band: 2 * workers rows of the picture's width.
    std::vector<std::uint32_t> bandEdges;
    // Pass 2's map: `words` words a row, one bit per block of the backward row (EdgeFilter.h).
    int words = 0;
    std::vector<std::uint64_t> edgeBlocks;
    // By band, the blocks where pass 2 turned a pixel of the last row it did into background,
    // and those of the row it is doing.
    std::vector<std::uint64_t> cleared;
};
