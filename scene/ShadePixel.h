#pragma once
// The lighting of one pixel, shared by the shading loops of every instruction set: the exact
// definition, the fast double-precision path with its certainty tests, the per-moon light, and
// the surface of a pixel as its record gives it.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <memory>
#include <vector>

#include "../platform/arithmetic/ExtendedPrecision.h"
#include "RecordRows.h"
#include "TOrvane.h"

namespace shading {

// The lit colour of a surface point, as defined: the cosine of the angle between its normal and
// the direction from the moon's centre to the sun, c = (d / sqrt(q)) / length, carried in
// extended precision (the x87 unit's 64-bit mantissa) and rounded to double once; capped at 1; each
// channel times it, truncated. The product of an 8-bit channel and a double is exact in the 64-bit
// mantissa, so no rounding lifts it to the next integer. This is the slow path: the fast one below
// falls back to it.
inline std::uint32_t exactWord(std::int32_t d, std::int32_t q, double normalLength,
                               std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (q == 0)
        return 0; // the sun at the moon's centre gives no direction: unlit
    const Extended c = (Extended(d) / squareRoot(Extended(q))) / Extended(normalLength);
    const double brightness = std::min(static_cast<double>(c), 1.0);
    if (!(brightness >= 0))
        return 0;
    const auto scaled = [brightness](std::uint8_t channel) {
        return static_cast<std::uint32_t>(Extended(channel) * Extended(brightness)) & 0xFF;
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

// The wide loops (AVX2, AVX-512, WebAssembly's SIMD) light their lanes in single precision,
// which halves the work of double lanes, and keep the exact results by the same means as the
// double path, with wider margins:
//  - c comes from d, 1/sqrt(q) and the length, each rounded to single precision once, and two
//    operations, so it lies within 5 x 2^-24 (relative) of the exact cosine; a channel's product
//    adds one rounding more: within 6 x 2^-24 of 255 x c, under 1e-4 in absolute terms.
//  - A truncated product is taken only where its fraction is more than `singleMargin` (2^-12,
//    over twice that bound) away from an integer, or where the channel is 0 and the product
//    exactly 0.
//  - c is capped, or not, only where it is 2^-20 away from 1.
// Every other lit pixel goes through the exact path: about one in a thousand. The normal's
// squared length is exact in single precision below `exactSingleIntegers`, and its single root
// then correctly rounded; above, the root is taken in double and rounded to single.
constexpr float singleMargin = 1.0f / 4096;
constexpr float surelyCappedSingle = 1 - 1.0f / 1048576;
constexpr float surelyBelowOneSingle = 1 + 1.0f / 1048576;
constexpr std::int32_t exactSingleIntegers = 1 << 24;

// floor(channel x brightness) for every brightness within the tolerance of c (0 < c < 1), or -1
// when they do not all agree. `low` and `high` are c times lowSide and highSide.
inline int certainChannel(std::uint8_t channel, double low, double high) {
    const int below = static_cast<int>(channel * low);
    return below == static_cast<int>(channel * high) ? below : -1;
}

using Moons = std::vector<std::unique_ptr<TOrvane::COrvane>>;

// The light of one moon for this frame: every pixel of a moon shares the vector from its centre
// to the sun, so its length is worked out once per run of pixels of the same moon.
struct MoonLight {
    std::uint32_t index = rebuild::noMoon; // the moon lit, or none yet
    TOrvane::CVector3D centre;
    std::uint8_t red = 0, green = 0, blue = 0;
    std::int32_t lx = 0, ly = 0, lz = 0, q = 0;
    double inverseLength = 0;

    void aimAt(std::uint32_t moonIndex, const Moons& moons, const TOrvane::CVector3D& sun) {
        index = moonIndex;
        // An index past the moons never comes from a rebuild of these moons; its pixels stay
        // unlit rather than read past the end.
        const TOrvane::COrvane none{0, 0, sun};
        const TOrvane::COrvane& moon = moonIndex < moons.size() ? *moons[moonIndex] : none;
        centre = moon.centre;
        red = static_cast<std::uint8_t>(moon.colour >> 16 & 0xFF);
        green = static_cast<std::uint8_t>(moon.colour >> 8 & 0xFF);
        blue = static_cast<std::uint8_t>(moon.colour & 0xFF);
        lx = sun.x - centre.x;
        ly = sun.y - centre.y;
        lz = sun.z - centre.z;
        q = lx * lx + ly * ly + lz * lz;
        inverseLength = q == 0 ? 0.0 : 1.0 / std::sqrt(static_cast<double>(q));
    }
};

// One row of the per-pixel record: row y of the picture.
struct RecordRow {
    std::int32_t y;
    const std::int32_t* depth;
    const std::uint16_t* moon;
};

// The surface normal at column x of a covered pixel, from the moon that won it, and the
// normal's squared length, an integer (at most the radius squared).
inline TOrvane::CVector3D normalAt(const RecordRow& r, int x, const TOrvane::CVector3D& centre) {
    return {x - centre.x, r.y - centre.y, r.depth[x] - centre.z};
}

inline std::int32_t squaredLength(const TOrvane::CVector3D& n) {
    return n.x * n.x + n.y * n.y + n.z * n.z;
}

// The length of a normal: the correctly rounded root of the integer, never 0 at a covered pixel.
inline double lengthOf(const TOrvane::CVector3D& n) {
    return std::sqrt(static_cast<double>(squaredLength(n)));
}

// The pixel at column x through the exact path, lit by `light`: the wide loops' pixels that
// their lanes cannot be sure of.
inline std::uint32_t exactPixel(const RecordRow& r, int x, const MoonLight& light) {
    const TOrvane::CVector3D n = normalAt(r, x, light.centre);
    return exactWord(n.x * light.lx + n.y * light.ly + n.z * light.lz, light.q, lengthOf(n),
                     light.red, light.green, light.blue);
}

// Not a pixel word (those leave the top byte 0): the fast path cannot be sure of the word.
constexpr std::uint32_t unsure = 0xFFFFFFFF;

// The pixel word of a facing surface (d > 0, q > 0) from the fast path, or `unsure`.
inline std::uint32_t certainWord(std::int32_t d, double length, const MoonLight& light) {
    const double c = (d * light.inverseLength) / length;
    if (c * surelyCapped >= 1.0) // the moon's own colour
        return std::uint32_t{light.red} << 16 | std::uint32_t{light.green} << 8 | light.blue;
    const double low = c * lowSide, high = c * highSide;
    const int red = certainChannel(light.red, low, high);
    const int green = certainChannel(light.green, low, high);
    const int blue = certainChannel(light.blue, low, high);
    if (c * surelyBelowOne < 1.0 && (red | green | blue) >= 0)
        return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
    return unsure;
}

// The pixel word of a surface with this normal and length, lit by `light`.
inline std::uint32_t litWord(const TOrvane::CVector3D& n, double length, const MoonLight& light) {
    const std::int32_t d = n.x * light.lx + n.y * light.ly + n.z * light.lz;
    if (d <= 0 || light.q == 0)
        return 0; // facing away, edge-on (brightness 0), or no direction at all
    const std::uint32_t word = certainWord(d, length, light);
    return word != unsure ? word
                          : exactWord(d, light.q, length, light.red, light.green, light.blue);
}

// The pixel word at column x: black where no moon covers it.
inline std::uint32_t shadePixel(const RecordRow& r, int x, const Moons& moons, MoonLight& light,
                                const TOrvane::CVector3D& sun) {
    if (r.depth[x] == INT_MIN)
        return 0;
    if (r.moon[x] != light.index)
        light.aimAt(r.moon[x], moons, sun);
    const TOrvane::CVector3D n = normalAt(r, x, light.centre);
    return litWord(n, lengthOf(n), light);
}

// One row of pixel words from one row of the record, `width` pixels. The loops differ only in
// speed: each gives the words that shadePixel gives.
void shadeRowBaseline(const RecordRow& record, int width, const Moons& moons,
                      const TOrvane::CVector3D& sun, std::uint32_t* row);
void shadeRowAvx2(const RecordRow& record, int width, const Moons& moons,
                  const TOrvane::CVector3D& sun, std::uint32_t* row);
void shadeRowAvx512(const RecordRow& record, int width, const Moons& moons,
                    const TOrvane::CVector3D& sun, std::uint32_t* row);
void shadeRowSimd128(const RecordRow& record, int width, const Moons& moons,
                     const TOrvane::CVector3D& sun, std::uint32_t* row);

} // namespace shading
