#pragma once
// The rebuild of the per-pixel record, one moon's row at a time, for the loops of every
// instruction set: the depth test.
#include <cmath>
#include <cstdint>

#include "TOrvane.h"

namespace rebuild {

// The winner of a pixel that no moon covers: more than the most moons a scene holds.
constexpr std::uint16_t noMoon = 0xFFFF;
static_assert(TOrvane::maximumMoonCount < noMoon);

// The truncated square root of a non-negative integer. Through a double it is exact for every
// 32-bit argument: the rounding of the root can never reach the next integer.
inline std::int32_t integerRoot(std::int32_t n) {
    return static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)));
}

// The moon's row: columns xFrom to xTo - 1 (clipped, not empty), centre column cx, s = r^2 -
// dy^2, centre depth cz. A column where the moon's depth cz + isqrt(s - dx^2) is strictly greater
// than the stored one takes that depth and the moon's index; an equal depth keeps the earlier
// moon. The loops differ only in speed.
struct MoonRow {
    std::int32_t xFrom, xTo, cx, s, cz;
    std::uint16_t index;
};

// Single-precision roots of arguments below this are exact when truncated, without a correction
// (the wide loops' files say why).
constexpr std::int32_t exactSingleRoots = 1 << 23;

void drawRowBaseline(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner);
void drawRowAvx2(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner);
void drawRowAvx512(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner);
void drawRowSimd128(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner);

} // namespace rebuild
