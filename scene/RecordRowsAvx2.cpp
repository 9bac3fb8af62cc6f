// The depth test of a rebuild in AVX2, eight columns at a time, for processors that have it (chosen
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

#include "RecordRows.h"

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
#undef WIDE_INLINE
} // namespace rebuild
