// The rows of a rebuild in AVX2, eight columns at a time, for processors that have it (chosen
// at run time).
//
// The depth test: each column's dz is the exact integer root, as in the baseline loop:
// a single-precision root lands within a hundredth of the true one for every argument that a
// moon's row can give (below 2^31), so truncating it is off by at most one, and one integer
// correction either way makes it exact. Below 2^23 no correction is needed: the argument is
// exact in single precision and its root correctly rounded, which never reaches the next
// integer k + 1, since the root of (k + 1)^2 - 1 lies 1 / (2k + 2) below it, more than half a
// unit in the last place of k + 1 while (k + 1)^2 < 2^23. Every row of a moon whose radius is
// under 2896 (every moon of a picture under 20,000 pixels on its smaller side) takes that way.
#include <immintrin.h>

#include "BufferRows.h"

namespace rebuild {
namespace {
#define WIDE_INLINE __attribute__((target("avx2"), always_inline)) inline

// The largest integer whose square does not exceed t, lane by lane (0 <= t < 2^31).
WIDE_INLINE __m256i integerRoots(__m256i t) {
    __m256i root = _mm256_cvttps_epi32(_mm256_sqrt_ps(_mm256_cvtepi32_ps(t)));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i next = _mm256_add_epi32(root, one);
    // root + 1 where (root + 1)^2 <= t, that is where not (root + 1)^2 > t.
    root = _mm256_sub_epi32(
        root, _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_mullo_epi32(next, next), t),
                                  _mm256_set1_epi32(-1)));
    // root - 1 where root^2 > t.
    return _mm256_add_epi32(root, _mm256_cmpgt_epi32(_mm256_mullo_epi32(root, root), t));
}
} // namespace

namespace {
// Roots of arguments below this are exact when truncated, without a correction.
constexpr std::int32_t exactSingleRoots = 1 << 23;

// The eight columns from x: where the moon's depth there beats the stored one, it takes the
// pixel. `moonDepth` are the moon's depths at those columns.
WIDE_INLINE void depthTest(std::int32_t* depth, std::uint16_t* winner, std::int32_t x,
                           __m256i moonDepth, __m256i index) {
    auto* stored = reinterpret_cast<__m256i*>(depth + x);
    const __m256i old = _mm256_loadu_si256(stored);
    const __m256i wins = _mm256_cmpgt_epi32(moonDepth, old);
    if (_mm256_testz_si256(wins, wins))
        return;
    _mm256_storeu_si256(stored, _mm256_blendv_epi8(old, moonDepth, wins));
    // The eight 32-bit masks as eight 16-bit ones, in order.
    const __m128i wins16 =
        _mm_packs_epi32(_mm256_castsi256_si128(wins), _mm256_extracti128_si256(wins, 1));
    auto* owners = reinterpret_cast<__m128i*>(winner + x);
    _mm_storeu_si128(
        owners, _mm_blendv_epi8(_mm_loadu_si128(owners), _mm256_castsi256_si128(index), wins16));
}
} // namespace

__attribute__((target("avx2"))) void drawRowAvx2(const MoonRow& row, std::int32_t* depth,
                                                 std::uint16_t* winner) {
    const __m256i columns = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i s = _mm256_set1_epi32(row.s), cz = _mm256_set1_epi32(row.cz);
    const __m256i index = _mm256_set1_epi16(static_cast<short>(row.index));
    std::int32_t x = row.xFrom;
    if (row.s < exactSingleRoots) {
        // t = s - dx^2 column by column, stepped eight columns on: t - 16 dx - 64.
        __m256i dx = _mm256_add_epi32(_mm256_set1_epi32(x - row.cx), columns);
        __m256i t = _mm256_sub_epi32(s, _mm256_mullo_epi32(dx, dx));
        const __m256i sixtyFour = _mm256_set1_epi32(64), eight = _mm256_set1_epi32(8);
        for (; x + 8 <= row.xTo; x += 8) {
            const __m256i root = _mm256_cvttps_epi32(_mm256_sqrt_ps(_mm256_cvtepi32_ps(t)));
            depthTest(depth, winner, x, _mm256_add_epi32(cz, root), index);
            t = _mm256_sub_epi32(t, _mm256_add_epi32(_mm256_slli_epi32(dx, 4), sixtyFour));
            dx = _mm256_add_epi32(dx, eight);
        }
    } else {
        for (; x + 8 <= row.xTo; x += 8) {
            const __m256i dx = _mm256_add_epi32(_mm256_set1_epi32(x - row.cx), columns);
            const __m256i moonDepth =
                _mm256_add_epi32(cz, integerRoots(_mm256_sub_epi32(s, _mm256_mullo_epi32(dx, dx))));
            depthTest(depth, winner, x, moonDepth, index);
        }
    }
    if (x < row.xTo)
        drawRowBaseline({x, row.xTo, row.cx, row.s, row.cz, row.index}, depth, winner);
}
namespace {
// Eight (x, y, z) triples from their coordinates in pixel order, in the buffers' layout: a = x0
// y0 z0 x1 y1 z1 x2 y2, b = z2 x3 y3 z3 x4 y4 z4 x5, c = y5 z5 x6 y6 z6 x7 y7 z7. Each
// coordinate is permuted so that its lanes sit where the triples need them, then blended in.
struct Interleaved {
    __m256i a, b, c;
};

WIDE_INLINE Interleaved interleave(__m256i x, __m256i y, __m256i z) {
    const __m256i xs = _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
    const __m256i ys = _mm256_permutevar8x32_epi32(y, _mm256_setr_epi32(5, 0, 3, 6, 1, 4, 7, 2));
    const __m256i zs = _mm256_permutevar8x32_epi32(z, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
    return {_mm256_blend_epi32(_mm256_blend_epi32(xs, ys, 0x92), zs, 0x24),
            _mm256_blend_epi32(_mm256_blend_epi32(zs, xs, 0x92), ys, 0x24),
            _mm256_blend_epi32(_mm256_blend_epi32(ys, zs, 0x92), xs, 0x24)};
}

WIDE_INLINE void put(void* to, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(to), v);
}

WIDE_INLINE void putTriples(TOrvane::CVector3D* to, const Interleaved& t) {
    put(to, t.a);
    put(reinterpret_cast<char*>(to) + 32, t.b);
    put(reinterpret_cast<char*>(to) + 64, t.c);
}

// The low byte of each 32-bit lane, eight bytes in order.
WIDE_INLINE void putBytes(std::uint8_t* to, __m256i lanes) {
    const __m256i picked = _mm256_shuffle_epi8(
        lanes, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4,
                                8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const __m128i bytes =
        _mm_unpacklo_epi32(_mm256_castsi256_si128(picked), _mm256_extracti128_si256(picked, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), bytes);
}
} // namespace

__attribute__((target("avx2"))) void fillRowAvx2(const BufferRow& row, const MoonTable& moons) {
    const __m256i columns = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i last = _mm256_set1_epi32(moons.count);
    const __m256i y = _mm256_set1_epi32(row.y);
    std::int32_t x = 0;
    for (; x + 8 <= row.width; x += 8) {
        // The winners' indices, noMoon turned into the zero entry's.
        const __m256i index =
            _mm256_min_epu32(_mm256_cvtepu16_epi32(
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.winner + x))),
                             last);
        const __m256i empty = _mm256_cmpeq_epi32(index, last);
        __m256i cx, cy, cz, colour;
        const int first = _mm256_cvtsi256_si32(index);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(index, _mm256_set1_epi32(first))) == -1) {
            // Most blocks lie inside one moon, or none: its fields need no gathering.
            cx = _mm256_set1_epi32(moons.cx[first]);
            cy = _mm256_set1_epi32(moons.cy[first]);
            cz = _mm256_set1_epi32(moons.cz[first]);
            colour = _mm256_set1_epi32(moons.colour[first]);
        } else {
            cx = _mm256_i32gather_epi32(moons.cx.data(), index, 4);
            cy = _mm256_i32gather_epi32(moons.cy.data(), index, 4);
            cz = _mm256_i32gather_epi32(moons.cz.data(), index, 4);
            colour = _mm256_i32gather_epi32(moons.colour.data(), index, 4);
        }
        const __m256i depth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.depth + x));
        // Empty pixels get a zero normal: every offset masked.
        const __m256i dx = _mm256_andnot_si256(
            empty, _mm256_sub_epi32(_mm256_add_epi32(_mm256_set1_epi32(x), columns), cx));
        const __m256i dy = _mm256_andnot_si256(empty, _mm256_sub_epi32(y, cy));
        const __m256i dz = _mm256_andnot_si256(empty, _mm256_sub_epi32(depth, cz));
        putTriples(row.centre + x, interleave(cx, cy, cz));
        putTriples(row.normal + x, interleave(dx, dy, dz));
        // The length of the normal, or 1.0 for an empty pixel.
        const __m256i squared =
            _mm256_or_si256(_mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(dx, dx),
                                                              _mm256_mullo_epi32(dy, dy)),
                                             _mm256_mullo_epi32(dz, dz)),
                            _mm256_and_si256(empty, _mm256_set1_epi32(1)));
        put(row.length + x, _mm256_castpd_si256(_mm256_sqrt_pd(
                                _mm256_cvtepi32_pd(_mm256_castsi256_si128(squared)))));
        put(row.length + x + 4, _mm256_castpd_si256(_mm256_sqrt_pd(
                                    _mm256_cvtepi32_pd(_mm256_extracti128_si256(squared, 1)))));
        const __m256i byte = _mm256_set1_epi32(0xFF);
        putBytes(row.red + x, _mm256_and_si256(_mm256_srli_epi32(colour, 16), byte));
        putBytes(row.green + x, _mm256_and_si256(_mm256_srli_epi32(colour, 8), byte));
        putBytes(row.blue + x, _mm256_and_si256(colour, byte));
    }
    fillPixels(row, moons, x, row.width);
}
#undef WIDE_INLINE
} // namespace rebuild
