#pragma once
// The two steps of a rebuild, one row at a time, for the loops of every instruction set: the
// depth test of one moon's row, and the writing of the seven buffers from the moons that won.
#include <cmath>
#include <cstdint>
#include <vector>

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

void drawRowBaseline(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner);
void drawRowAvx2(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner);

// The moons of a rebuild by index, field by field, with one entry more, after the last moon,
// that holds zeros: an index past the moons (noMoon) reads that one.
struct MoonTable {
    explicit MoonTable(const std::vector<std::unique_ptr<TOrvane::COrvane>>& moons);
    std::vector<std::int32_t> cx, cy, cz, colour;
    std::uint16_t count; // the number of moons, the index of the zero entry
};

// One row of the seven buffers (row y of the picture, `width` pixels); the depth buffer holds
// the depth test's result and is only read.
struct BufferRow {
    std::int32_t y, width;
    const std::uint16_t* winner;
    const std::int32_t* depth;
    TOrvane::CVector3D* centre;
    TOrvane::CVector3D* normal;
    double* length;
    std::uint8_t *red, *green, *blue;
};

// The elements of columns `from` to `to` - 1 of the row.
inline void fillPixels(const BufferRow& row, const MoonTable& moons, std::int32_t from,
                       std::int32_t to) {
    for (std::int32_t x = from; x < to; ++x) {
        const std::uint16_t m = row.winner[x];
        if (m == noMoon) {
            row.centre[x] = {};
            row.normal[x] = {};
            row.length[x] = 1.0;
            row.red[x] = row.green[x] = row.blue[x] = 0;
            continue;
        }
        const std::int32_t dx = x - moons.cx[m], dy = row.y - moons.cy[m],
                           dz = row.depth[x] - moons.cz[m];
        row.centre[x] = {moons.cx[m], moons.cy[m], moons.cz[m]};
        row.normal[x] = {dx, dy, dz};
        row.length[x] = std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz));
        row.red[x] = static_cast<std::uint8_t>(moons.colour[m] >> 16 & 0xFF);
        row.green[x] = static_cast<std::uint8_t>(moons.colour[m] >> 8 & 0xFF);
        row.blue[x] = static_cast<std::uint8_t>(moons.colour[m] & 0xFF);
    }
}

// Writes every element of the row, from the moon that won each pixel or empty.
void fillRowBaseline(const BufferRow& row, const MoonTable& moons);
void fillRowAvx2(const BufferRow& row, const MoonTable& moons);

} // namespace rebuild
