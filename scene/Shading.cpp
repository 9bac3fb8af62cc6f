#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "../antialiasing/Bands.h"
#include "TOrvane.h"

// Threading: one worker per processor, each on its own band of whole rows. The workers read
// buffers that nothing writes during a frame and write only their own rows of the picture, so
// no lock is needed; the GUI thread waits for all of them before the frame goes on.
void TOrvane::shadeMoons() {
    const int count = platform.processorCount();
    std::vector<std::unique_ptr<CThread>> workers(count);
    for (int i = 0; i < count; ++i) {
        workers[i] = TThread::Create<CThread>(this, bandBound(i, height, count),
                                              bandBound(i + 1, height, count));
    }
    for (auto& worker : workers) {
        worker->WaitFor();
        worker.reset();
    }
}

namespace {
// The lit colour of a surface point, as defined: the cosine of the angle between its normal and
// the direction from the moon's centre to the sun, c = (d / sqrt(q)) / length, carried in 80-bit
// extended precision and rounded to double once; capped at 1; each channel times it, truncated.
// The product of an 8-bit channel and a double is exact in the 64-bit mantissa, so no rounding
// lifts it to the next integer. This is the slow path: the fast one below falls back to it.
std::uint32_t exactWord(std::int32_t d, std::int32_t q, double normalLength, std::uint8_t red,
                        std::uint8_t green, std::uint8_t blue) {
    if (q == 0)
        return 0; // the sun at the moon's centre gives no direction: unlit
    const long double c = (static_cast<long double>(d) / std::sqrt(static_cast<long double>(q))) /
                          static_cast<long double>(normalLength);
    const double brightness = std::min(static_cast<double>(c), 1.0);
    if (!(brightness >= 0))
        return 0;
    const auto scaled = [brightness](std::uint8_t channel) {
        return static_cast<std::uint32_t>(static_cast<long double>(channel) *
                                          static_cast<long double>(brightness)) &
               0xFF;
    };
    return scaled(red) << 16 | scaled(green) << 8 | scaled(blue);
}

// The fast path works in double, where c comes out within a few units in the last place of the
// exact result: rounding errors of at most 2^-53 each, in the root, the reciprocal, the product
// and the division, against the two extended-precision steps and the final rounding of the
// exact path. Every decision it takes must hold for any value within `tolerance` (relative) of
// its own, which is some 20 times that bound; where one might not (a product that lies next to
// an integer, a brightness next to 1), it asks the exact path.
constexpr double tolerance = 1e-14;

// floor(channel x brightness) for every brightness within the tolerance of c (0 < c < 1), or -1
// when they do not all agree. `low` and `high` are c less and more twice the tolerance, which
// covers the tolerance and the rounding of the products alike.
inline int certainChannel(std::uint8_t channel, double low, double high) {
    const int below = static_cast<int>(channel * low);
    return below == static_cast<int>(channel * high) ? below : -1;
}

// The light of one moon for this frame: every pixel of a moon shares the vector from its centre
// to the sun, so its length is worked out once per run of pixels of the same moon.
struct MoonLight {
    TOrvane::CVector3D centre{INT_MIN, INT_MIN, INT_MIN};
    std::int32_t lx = 0, ly = 0, lz = 0, q = 0;
    double inverseLength = 0;

    void aimAt(const TOrvane::CVector3D& moonCentre, const TOrvane::CVector3D& sun) {
        centre = moonCentre;
        lx = sun.x - moonCentre.x;
        ly = sun.y - moonCentre.y;
        lz = sun.z - moonCentre.z;
        q = lx * lx + ly * ly + lz * lz;
        inverseLength = q == 0 ? 0.0 : 1.0 / std::sqrt(static_cast<double>(q));
    }
};

// One row of the per-pixel buffers.
struct BufferRow {
    const std::int32_t* depth;
    const TOrvane::CVector3D* centre;
    const TOrvane::CVector3D* normal;
    const double* length;
    const std::uint8_t* red;
    const std::uint8_t* green;
    const std::uint8_t* blue;
};

// The pixel word at column x: black where no moon covers it.
std::uint32_t shadePixel(const BufferRow& b, int x, MoonLight& light,
                         const TOrvane::CVector3D& sun) {
    if (b.depth[x] == INT_MIN)
        return 0;
    if (!(b.centre[x] == light.centre))
        light.aimAt(b.centre[x], sun);
    const TOrvane::CVector3D n = b.normal[x];
    const std::int32_t d = n.x * light.lx + n.y * light.ly + n.z * light.lz;
    if (d <= 0 || light.q == 0)
        return 0; // facing away, edge-on (brightness 0), or no direction at all
    const double c = (d * light.inverseLength) / b.length[x];
    if (c * (1 - tolerance) >= 1.0) // certainly capped at 1: the moon's own colour
        return std::uint32_t{b.red[x]} << 16 | std::uint32_t{b.green[x]} << 8 | b.blue[x];
    const double low = c * (1 - 2 * tolerance), high = c * (1 + 2 * tolerance);
    const int red = certainChannel(b.red[x], low, high);
    const int green = certainChannel(b.green[x], low, high);
    const int blue = certainChannel(b.blue[x], low, high);
    if (c * (1 + tolerance) < 1.0 && (red | green | blue) >= 0)
        return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
    return exactWord(d, light.q, b.length[x], b.red[x], b.green[x], b.blue[x]);
}

} // namespace

// Writes every pixel of the rows, the uncovered ones black, so that a frame needs no separate
// clear of the picture: each pixel word is written once.
void TOrvane::shadeRows(std::int32_t rowFrom, std::int32_t rowTo) {
    if (rowFrom >= rowTo)
        return;
    if (static_cast<std::size_t>(rowTo) * width > depthBuffer.size()) {
        // Never while the buffers match the picture; should it happen, the band is left black,
        // as the frame's clear would have left it.
        for (std::int32_t y = rowFrom; y < rowTo; ++y)
            std::fill(image->scanLine(y), image->scanLine(y) + image->pictureWidth(), 0u);
        throw std::out_of_range("shading rows outside the per-pixel buffers");
    }
    const CVector3D sun = sunPosition;
    MoonLight light;
    for (std::int32_t y = rowFrom; y < rowTo; ++y) {
        const std::size_t i = static_cast<std::size_t>(y) * width;
        const BufferRow buffers{depthBuffer.data() + i, pixelCentre.data() + i,
                                pixelNormal.data() + i, pixelNormalLength.data() + i,
                                pixelRed.data() + i,    pixelGreen.data() + i,
                                pixelBlue.data() + i};
        std::uint32_t* row = image->scanLine(y);
        for (std::int32_t x = 0; x < width; ++x)
            row[x] = shadePixel(buffers, x, light, sun);
    }
}
