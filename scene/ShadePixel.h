#pragma once
// The lighting of one pixel, shared by the shading loops of every instruction set: the exact
// definition, the fast double-precision path with its certainty tests, and the per-moon light.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "TOrvane.h"

namespace shading {

// The lit colour of a surface point, as defined: the cosine of the angle between its normal and
// the direction from the moon's centre to the sun, c = (d / sqrt(q)) / length, carried in 80-bit
// extended precision and rounded to double once; capped at 1; each channel times it, truncated.
// The product of an 8-bit channel and a double is exact in the 64-bit mantissa, so no rounding
// lifts it to the next integer. This is the slow path: the fast one below falls back to it.
inline std::uint32_t exactWord(std::int32_t d, std::int32_t q, double normalLength,
                               std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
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
constexpr double surelyCapped = 1 - tolerance;   // c times this at least 1: capped
constexpr double surelyBelowOne = 1 + tolerance; // c times this under 1: not capped
constexpr double lowSide = 1 - 2 * tolerance;    // c's bounds for the channels' products,
constexpr double highSide = 1 + 2 * tolerance;   // wide enough for their own rounding too

// floor(channel x brightness) for every brightness within the tolerance of c (0 < c < 1), or -1
// when they do not all agree. `low` and `high` are c times lowSide and highSide.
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
inline std::uint32_t shadePixel(const BufferRow& b, int x, MoonLight& light,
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
    if (c * surelyCapped >= 1.0) // the moon's own colour
        return std::uint32_t{b.red[x]} << 16 | std::uint32_t{b.green[x]} << 8 | b.blue[x];
    const double low = c * lowSide, high = c * highSide;
    const int red = certainChannel(b.red[x], low, high);
    const int green = certainChannel(b.green[x], low, high);
    const int blue = certainChannel(b.blue[x], low, high);
    if (c * surelyBelowOne < 1.0 && (red | green | blue) >= 0)
        return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
    return exactWord(d, light.q, b.length[x], b.red[x], b.green[x], b.blue[x]);
}

// The loops read seven buffers side by side, more streams than the processor's own prefetching
// follows well; asking for each a little ahead keeps the memory busy. `ahead` pixels ahead of
// column x, for the eight pixels x .. x + 7 (x a multiple of 8); one request per cache line.
constexpr int prefetchDistance = 256;

inline void prefetchBuffers(const BufferRow& b, int x) {
    const int ahead = x + prefetchDistance;
    const auto fetch = [](const void* p) { __builtin_prefetch(p); };
    fetch(b.depth + ahead);  // 32 bytes a block
    fetch(b.centre + ahead); // 96 bytes a block
    fetch(b.centre + ahead + 5);
    fetch(b.normal + ahead);
    fetch(b.normal + ahead + 5);
    fetch(b.length + ahead); // 64 bytes a block
    if (x % 64 == 0) {       // 8 bytes a block
        fetch(b.red + ahead);
        fetch(b.green + ahead);
        fetch(b.blue + ahead);
    }
}

// One row of pixel words from one row of the buffers, `width` pixels; the buffers go on for
// `readable` pixels from the row's start (the rest of the band), which bounds the prefetching.
// The loops differ only in speed: each gives the words that shadePixel gives.
void shadeRowBaseline(const BufferRow& buffers, int width, std::size_t readable,
                      const TOrvane::CVector3D& sun, std::uint32_t* row);
void shadeRowAvx2(const BufferRow& buffers, int width, std::size_t readable,
                  const TOrvane::CVector3D& sun, std::uint32_t* row);

} // namespace shading
