#pragma once
#include <cstdint>
#include <vector>

#include "antialiasing/TAntiAliasing.h"

// Both smoothing passes over a picture that is already drawn, with the scene's own row loops and
// bands: what a frame does after its shading, for the tests that hold the passes to the literal
// ones and for the benchmark that times them apart from the shading. (A frame runs the first
// pass itself, as it shades; see scene/Frame.cpp.)
class BandedSmoothing {
public:
    BandedSmoothing(ImageControl* image, std::int32_t background, BandWorkers& workers,
                    edgefilter::Rows rows)
        : image(image), workers(workers), pass(image, background, workers, rows) {}

    // Both passes over the whole picture, then a repaint request.
    void smooth();
    // Pass 1 alone over the whole picture, and pass 2 alone once pass 1 is done: what smooth
    // does, in two steps that the benchmarks time apart.
    void firstPass();
    void secondPass() { pass.secondPass(); }

    // One band of pass 1, over the rows rowFrom <= y < rowTo, reading the picture as it is.
    void forwardPass(int rowFrom, int rowTo);
    // One band of pass 2, over the rows rowFrom < y <= rowTo, the same way.
    void backwardPass(int rowFrom, int rowTo);

    const TAntiAliasing& passes() const { return pass; }

private:
    ImageControl* const image;
    BandWorkers& workers;
    TAntiAliasing pass;
    std::vector<std::uint32_t> bandEdges; // the rows next to each band as pass 1 began
};
