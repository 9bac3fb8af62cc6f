#pragma once
// A plain, literal version of every pass, written for clarity and nothing else. The scene's
// own passes must match it bit for bit.
#include <cstdint>
#include <vector>

#include "scene/TOrvane.h"

namespace oracle {

using Vector = TOrvane::CVector3D;
using Moon = TOrvane::COrvane;
using Picture = PixelBuffer<std::uint32_t>; // the headless picture's container

// The seven per-pixel buffers, written out in full, in the scene's own containers so that the
// two compare directly.
struct SevenBuffers {
    PixelBuffer<std::int32_t> depth;
    PixelBuffer<Vector> centre;
    PixelBuffer<Vector> normal;
    PixelBuffer<double> normalLength;
    PixelBuffer<std::uint8_t> red, green, blue;
};

// The integer square root as defined: the argument converted to double, its root taken and
// truncated. (A test checks it against the largest integer whose square does not exceed n.)
std::int32_t integerRoot(std::int64_t n);

SevenBuffers buildBuffers(int width, int height, const std::vector<Moon>& moons);
// The seven buffers that a per-pixel record (depth and winning moon) stands for.
SevenBuffers buffersOf(const PixelBuffer<std::int32_t>& depth,
                       const PixelBuffer<std::uint16_t>& winner, const std::vector<Moon>& moons,
                       int width);
SevenBuffers buffersOf(const TOrvane& scene);
Vector sunPositionAt(double angle, int width, int height);
// A black picture with every covered pixel lit from the sun.
Picture shade(const SevenBuffers& buffers, int width, int height, Vector sun);
// Both smoothing passes with `threads` bands, each band reading the rows next to it as they
// were when the pass began.
void smooth(Picture& picture, int width, int height, int threads);
void drawSun(Picture& picture, const SevenBuffers& buffers, int width, int height, Vector sun);

// One whole frame as the scene draws it.
Picture frame(const SevenBuffers& buffers, int width, int height, double angle, bool showSun,
              int threads);

std::vector<Moon> moonsOf(const TOrvane& scene);

} // namespace oracle
