#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "../platform/BandWorkers.h"
#include "../platform/ImageControl.h"
#include "../platform/InstructionSets.h"
#include "EdgeFilter.h"

// Softens the outlines of the moons and the line between their lit and dark sides: every pixel
// that is not background but touches background along a row or column is replaced by the
// average of its four direct neighbours. Two passes run in place over the picture, the first
// top to bottom and left to right, the second bottom to top and right to left.
//
// Threading: each pass splits the interior rows into one band per worker of the scene's team
// and waits for every band before the next pass starts. A band reads the rows just outside it as
// they were when the pass began (copies taken before the workers start), so a frame depends on the
// picture and the worker count only, never on how the threads happen to be scheduled.
class TAntiAliasing {
public:
    // The passes run their bands on `workers`, one band per worker; `instructions`: the widest
    // instruction set the row loops may use.
    TAntiAliasing(ImageControl* image, std::int32_t background, BandWorkers& workers,
                  InstructionSet instructions = widestInstructionSet());

    // Both passes over the whole picture, then a repaint request.
    void smooth();

    // Draws every row of the picture, draw(y, row) writing row y's words into `row`, and smooths
    // it: the same picture as drawing all of it and then calling smooth. Each band draws its own
    // rows and runs the first pass over each row as soon as the row below it is drawn, while
    // both are still in the processor's caches, instead of reading the picture back from memory.
    void drawAndSmooth(const std::function<void(int y, std::uint32_t* row)>& draw);

    // Pass 1 over the rows rowFrom <= y < rowTo.
    void forwardPass(std::int32_t rowFrom, std::int32_t rowTo);
    // Pass 2 over the rows rowFrom < y <= rowTo.
    void backwardPass(std::int32_t rowFrom, std::int32_t rowTo);

    bool isEdge(const std::uint32_t* above, const std::uint32_t* current,
                const std::uint32_t* below, int x) const;

    const std::int32_t threadCount;
    const std::int32_t background;
    ImageControl* const image;

private:
    // Band i of both passes is the rows bandStart(i) + 1 to bandStart(i + 1).
    int bandStart(int band, int height) const;
    void freezeBandNeighbours(int width, int height);
    void backwardPasses(int height);
    // Row y as a band whose rows are [first, last] sees it: live inside the band, frozen outside.
    const std::uint32_t* neighbourRow(int y, int first, int last);

    BandWorkers& workers;
    edgefilter::Rows rows; // the row loops of the instruction set it was made with
    std::vector<std::uint32_t> frozenPixels;  // the rows next to each band, as the pass began
    std::vector<const std::uint32_t*> frozen; // by row number; null for rows not frozen
};
