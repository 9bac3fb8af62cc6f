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
// just outside it as they were when the pass began (copies taken before the workers start), so
// a frame depends on the picture and the worker count only, never on how the threads happen to
// be scheduled.
class TAntiAliasing {
public:
    // The passes run their bands on `workers`, one band per worker, with the row loops `rows`.
    TAntiAliasing(ImageControl* image, std::int32_t background, BandWorkers& workers,
                  edgefilter::Rows rows);

    // Both passes over the whole picture, then a repaint request.
    void smooth();

    // Pass 1 over the rows rowFrom <= y < rowTo.
    void forwardPass(std::int32_t rowFrom, std::int32_t rowTo);
    // Pass 2 over the rows rowFrom < y <= rowTo.
    void backwardPass(std::int32_t rowFrom, std::int32_t rowTo);

    // Pass 1 over one row, reading `above` and `below` as its neighbours: for a frame that runs
    // the first pass band by band itself, each row just after it is drawn.
    void forwardRow(const std::uint32_t* above, std::uint32_t* row,
                    const std::uint32_t* below) const {
        rows.forward(above, row, below, image->pictureWidth(), background);
    }
    // All of pass 2, once pass 1 has finished everywhere.
    void secondPass();

    // The first and the end of the rows that both passes smooth, which they band.
    int firstRow() const { return 1; }
    int endRow() const { return image->pictureHeight() - 1; }

    bool isEdge(const std::uint32_t* above, const std::uint32_t* current,
                const std::uint32_t* below, int x) const;

    const std::int32_t threadCount;
    const std::int32_t background;
    ImageControl* const image;

private:
    void freezeBandNeighbours();
    // Row y as a band whose rows are [first, last] sees it: live inside the band, frozen outside.
    const std::uint32_t* neighbourRow(int y, int first, int last);

    BandWorkers& workers;
    edgefilter::Rows rows;
    std::vector<std::uint32_t> frozenPixels;  // the rows next to each band, as the pass began
    std::vector<const std::uint32_t*> frozen; // by row number; null for rows not frozen
};
