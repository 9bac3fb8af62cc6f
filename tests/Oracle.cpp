/*
 * Builds a picture of lit moons one pixel at a time, as a reference to compare the scene with. A
 * depth pass keeps the nearest moon at each pixel; shading turns its normal and the sun's place
 * into a packed colour; two smoothing passes soften the edges; the sun's cross goes on last. Depth
 * INT_MIN marks a pixel that no moon covers, and every later step relies on that mark. The buffers
 * do not depend on the sun's angle, so one set serves many frames. Depth grows towards the viewer.
 */
#include "Oracle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/arithmetic/ExtendedPrecision.h"
#include "scene/SceneView.h"
#include "scene/SineCosine.h"

namespace oracle {

// Truncation makes integerRoot(8) 2, not 3. The argument must not be negative, which the loop
// bounds in buildBuffers ensure.
std::int32_t integerRoot(std::int64_t n) {
    return static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)));
}

// Each moon is scanned row by row as a sphere. Rows and columns are half-open and clipped to the
// picture, so the column at cx + h and the row at cy + r stay uncovered.
SevenBuffers buildBuffers(int width, int height, const std::vector<Moon>& moons) {
    const std::size_t n = static_cast<std::size_t>(width) * height;
    SevenBuffers b{PixelBuffer<std::int32_t>(n, INT_MIN), PixelBuffer<Vector>(n, Vector{}),
                   PixelBuffer<Vector>(n, Vector{}),      PixelBuffer<double>(n, 1.0),
                   PixelBuffer<std::uint8_t>(n, 0),       PixelBuffer<std::uint8_t>(n, 0),
                   PixelBuffer<std::uint8_t>(n, 0)};
    for (const Moon& moon : moons) {
        const int r = moon.radius, cx = moon.centre.x, cy = moon.centre.y, cz = moon.centre.z;
        for (int y = std::max(0, cy - r); y < std::min(cy + r, height); ++y) {
            const int dy = y - cy;
            const int s = r * r - dy * dy;
            // Half the width of the moon in this row. With radius 5 and dy -3, s is 16 and h is 4,
            // so dx runs from -4 to 3 and s - dx * dx cannot fall below zero.
            const int h = integerRoot(s);
            for (int x = std::max(0, cx - h); x < std::min(cx + h, width); ++x) {
                const int dx = x - cx;
                const int dz = integerRoot(s - dx * dx);
                const int depth = cz + dz;
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                // The strict comparison leaves a pixel with the earlier moon in the list when two
                // depths are equal, so the order of the moons matters.
                if (b.depth.at(i) < depth) {
                    b.depth.at(i) = depth;
                    b.centre.at(i) = moon.centre;
                    b.normal.at(i) = {dx, dy, dz};
                    // The length is taken from the truncated normal and is not simply the radius:
                    // with radius 5, dy -3 and dx 2, dz is 3 and the length is the root of 22,
                    // about 4.69.
                    b.normalLength.at(i) =
                        std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
                    // The colour is packed with red in the highest of three bytes: 0x123456 gives
                    // 0x12, 0x34 and 0x56.
                    b.red.at(i) = (moon.colour >> 16) & 0xFF;
                    b.green.at(i) = (moon.colour >> 8) & 0xFF;
                    b.blue.at(i) = moon.colour & 0xFF;
                }
            }
        }
    }
    return b;
}

SevenBuffers buffersOf(const TOrvane& scene) {
    const SceneView view(scene);
    return buffersOf(view.depthBuffer(), view.pixelMoon(), view.moons(), view.width());
}

// Depth and winner are enough to rebuild the rest: the pixel's place gives dx and dy, and the
// depth less the moon's own z gives back the dz that buildBuffers computed.
SevenBuffers buffersOf(const PixelBuffer<std::int32_t>& depth,
                       const PixelBuffer<std::uint16_t>& winner, const std::vector<Moon>& moons,
                       int width) {
    const std::size_t n = depth.size();
    // Uncovered pixels must hold the same defaults as in buildBuffers, or comparing whole buffers
    // would fail on the background.
    SevenBuffers b{depth,
                   PixelBuffer<Vector>(n, Vector{}),
                   PixelBuffer<Vector>(n, Vector{}),
                   PixelBuffer<double>(n, 1.0),
                   PixelBuffer<std::uint8_t>(n, 0),
                   PixelBuffer<std::uint8_t>(n, 0),
                   PixelBuffer<std::uint8_t>(n, 0)};
    for (std::size_t i = 0; i < n; ++i) {
        // Skipped before the winner is looked up, since only a covered pixel has one.
        if (b.depth.at(i) == INT_MIN)
            continue;
        const Moon& moon = moons.at(winner.at(i));
        // Rows lie one after another: at width 97, index 205 is column 11 of row 2.
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        const int dx = x - moon.centre.x, dy = y - moon.centre.y,
                  dz = b.depth.at(i) - moon.centre.z;
        b.centre.at(i) = moon.centre;
        b.normal.at(i) = {dx, dy, dz};
        b.normalLength.at(i) = std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
        b.red.at(i) = (moon.colour >> 16) & 0xFF;
        b.green.at(i) = (moon.colour >> 8) & 0xFF;
        b.blue.at(i) = moon.colour & 0xFF;
    }
    return b;
}

// The sun swings along the middle row, ten pixels short of half the width each way, with z between
// -500 and 500. At width 97, hw is 48 and x runs from 10 to 86. In very narrow pictures x can fall
// outside: width 3 with a cosine of 1 gives -8, which drawSun has to clip.
Vector sunPositionAt(double angle, int width, int height) {
    const double hw = width / 2;
    return {static_cast<std::int32_t>(hw + cosine(angle) * (hw - 10)), height / 2,
            static_cast<std::int32_t>(sine(angle) * 500)};
}

Picture shade(const SevenBuffers& b, int width, int height, Vector sun) {
    Picture picture(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (b.depth.at(i) == INT_MIN)
                continue;
            const Vector l{sun.x - b.centre.at(i).x, sun.y - b.centre.at(i).y,
                           sun.z - b.centre.at(i).z};
            const Vector n = b.normal.at(i);
            // Brightness is the cosine of the angle between the normal and the direction from the
            // moon's centre to the sun: the dot product over both lengths. The sums are whole
            // numbers; only the root and the divisions use extended precision, and their order
            // affects the last bits.
            const std::int32_t d = n.x * l.x + n.y * l.y + n.z * l.z;
            const std::int32_t q = l.x * l.x + l.y * l.y + l.z * l.z;
            std::uint32_t word = 0;
            if (q != 0) { // the sun at the moon's centre gives no direction: unlit
                const Extended c =
                    (Extended(d) / squareRoot(Extended(q))) / Extended(b.normalLength.at(i));
                const double brightness = std::min(static_cast<double>(c), 1.0);
                // A moon's side turned away from the sun has a negative cosine and stays black,
                // which smoothPixel then treats like background.
                if (brightness >= 0) {
                    const auto channel = [&](std::uint8_t value) {
                        // The product is truncated, not rounded: 201 at brightness 0.5 gives 100.
                        return static_cast<std::uint32_t>(Extended(value) * Extended(brightness)) &
                               0xFF;
                    };
                    word = channel(b.red.at(i)) << 16 | channel(b.green.at(i)) << 8 |
                           channel(b.blue.at(i));
                }
            }
            picture.at(i) = word;
        }
    return picture;
}

namespace {
std::uint32_t at(const Picture& p, int width, int x, int y) {
    return p.at(static_cast<std::size_t>(y) * width + x);
}

// Softens one lit pixel that has at least one black neighbour, replacing it with the average of
// its four neighbours; its own colour does not count. Reds of 200, 200, 100 and 0 give 125. The
// result goes into the live picture, so later pixels of the same band already see it. The caller
// must stay off the outer border, as all four neighbours are read.
void smoothPixel(Picture& live, const Picture& before, int width, int x, int y, int first,
                 int last) {
    // Rows of the band are read as they are now; the rows next to it as the pass began.
    const auto read = [&](int xx, int yy) {
        return (yy < first || yy > last) ? at(before, width, xx, yy) : at(live, width, xx, yy);
    };
    const std::uint32_t self = read(x, y);
    const std::uint32_t n[4] = {read(x, y - 1), read(x - 1, y), read(x + 1, y), read(x, y + 1)};
    if (self == 0)
        return;
    if (n[0] != 0 && n[1] != 0 && n[2] != 0 && n[3] != 0)
        return;
    std::uint32_t r = 0, g = 0, bl = 0;
    for (std::uint32_t w : n) {
        r += (w >> 16) & 0xFF;
        g += (w >> 8) & 0xFF;
        bl += w & 0xFF;
    }
    live.at(static_cast<std::size_t>(y) * width + x) = (r / 4) << 16 | (g / 4) << 8 | (bl / 4);
}
} // namespace

void smooth(Picture& picture, int width, int height, int threads) {
    if (width < 3 || height < 3)
        return;
    // Splits the height - 2 interior rows. Height 12 with 3 threads gives bounds 0, 3, 6, 10, so
    // the bands are rows 1 to 3, 4 to 6 and 7 to 10. With more threads than rows some bands are
    // empty.
    const auto bound = [&](int i) {
        return static_cast<int>(static_cast<long long>(i) * (height - 2) / threads);
    };
    // Thanks to this copy the bands can run one after another here and still give the result of
    // bands running side by side: none sees what another wrote in this pass.
    Picture before = picture;
    for (int i = 0; i < threads; ++i)
        for (int y = bound(i) + 1; y <= bound(i + 1); ++y)
            for (int x = 1; x < width - 1; ++x)
                smoothPixel(picture, before, width, x, y, bound(i) + 1, bound(i + 1));
    // The second pass starts from the finished first one, so the copy is renewed only after all
    // bands are done. It then runs from bottom right to top left, the reverse of the first.
    before = picture;
    for (int i = 0; i < threads; ++i)
        for (int y = bound(i + 1); y > bound(i); --y)
            for (int x = width - 2; x > 0; --x)
                smoothPixel(picture, before, width, x, y, bound(i) + 1, bound(i + 1));
}

void drawSun(Picture& picture, const SevenBuffers& b, int width, int height, Vector sun) {
    const auto inside = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
    // One test at the centre decides for the whole cross: a moon at the same depth or nearer hides
    // it all. With the centre outside the picture there is no depth to test, and whatever arms
    // reach inside are drawn.
    if (inside(sun.x, sun.y) &&
        b.depth.at(static_cast<std::size_t>(sun.y) * width + sun.x) >= sun.z)
        return;
    const int cross[5][2] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
    for (const auto& [dx, dy] : cross)
        if (inside(sun.x + dx, sun.y + dy))
            picture.at(static_cast<std::size_t>(sun.y + dy) * width + sun.x + dx) = 0x00FFFF00;
}

// The number of threads is part of the result, because smoothing reads differently at band edges.
// The sun is drawn after smoothing so that its cross stays sharp.
Picture frame(const SevenBuffers& buffers, int width, int height, double angle, bool showSun,
              int threads) {
    const Vector sun = sunPositionAt(angle, width, height);
    Picture picture = shade(buffers, width, height, sun);
    smooth(picture, width, height, threads);
    if (showSun)
        drawSun(picture, buffers, width, height, sun);
    return picture;
}

std::vector<Moon> moonsOf(const TOrvane& scene) {
    std::vector<Moon> moons;
    for (const auto& moon : SceneView(scene).moons())
        moons.push_back(moon);
    return moons;
}

} // namespace oracle
