// The depth test of a rebuild in AVX-512, sixteen columns at a time, for processors that have it
// (chosen at run time). Each column's dz is the exact integer root by the AVX2 loop's argument
// (RecordRowsAvx2.cpp): below 2^23 the truncated single-precision root as it is, above it that
// root corrected by one either way. Lane masks let the columns left over at a row's end take
// the same loop: the lanes past the row are neither read nor written.
// GCC 12's AVX-512 intrinsics start their results from a deliberately undefined vector, which
// its own flow analysis then reports as maybe uninitialized wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include "RecordRows.h"

namespace rebuild {
namespace {
#define WIDE_INLINE                                                                                \
    __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"), always_inline)) inline

// The largest integer whose square does not exceed t, lane by lane (0 <= t < 2^31).
WIDE_INLINE __m512i integerRoots(__m512i t) {
    __m512i root = _mm512_cvttps_epi32(_mm512_sqrt_ps(_mm512_cvtepi32_ps(t)));
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i next = _mm512_add_epi32(root, one);
    // root + 1 where (root + 1)^2 <= t.
    root = _mm512_mask_add_epi32(root, _mm512_cmple_epi32_mask(_mm512_mullo_epi32(next, next), t),
                                 root, one);
    // root - 1 where root^2 > t.
    return _mm512_mask_sub_epi32(root, _mm512_cmpgt_epi32_mask(_mm512_mullo_epi32(root, root), t),
                                 root, one);
}

// The columns of `columns` (one bit each) among the sixteen from x: where the moon's depth there
// beats the stored one, it takes the pixel. `moonDepth` are the moon's depths at those columns.
WIDE_INLINE void depthTest(std::int32_t* depth, std::uint16_t* winner, std::int32_t x,
                           __mmask16 columns, __m512i moonDepth, __m256i index) {
    const __m512i old = _mm512_maskz_loadu_epi32(columns, depth + x);
    const __mmask16 wins = _mm512_mask_cmpgt_epi32_mask(columns, moonDepth, old);
    if (wins == 0)
        return;
    _mm512_mask_storeu_epi32(depth + x, wins, moonDepth);
    _mm256_mask_storeu_epi16(winner + x, wins, index);
}

// The columns from x to the row's end, at most sixteen.
WIDE_INLINE __mmask16 upTo(std::int32_t x, std::int32_t end) {
    return end - x >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (end - x)) - 1);
}
} // namespace

__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) void
drawRowAvx512(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner) {
    const __m512i columns = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i s = _mm512_set1_epi32(row.s), cz = _mm512_set1_epi32(row.cz);
    const __m256i index = _mm256_set1_epi16(static_cast<short>(row.index));
    std::int32_t x = row.xFrom;
    if (row.s < exactSingleRoots) {
        // t = s - dx^2 column by column, stepped sixteen columns on: t - 32 dx - 256. Lanes past
        // the row may go negative; their roots are not used.
        __m512i dx = _mm512_add_epi32(_mm512_set1_epi32(x - row.cx), columns);
        __m512i t = _mm512_sub_epi32(s, _mm512_mullo_epi32(dx, dx));
        const __m512i step = _mm512_set1_epi32(256), sixteen = _mm512_set1_epi32(16);
        for (; x < row.xTo; x += 16) {
            const __m512i root = _mm512_cvttps_epi32(_mm512_sqrt_ps(_mm512_cvtepi32_ps(t)));
            depthTest(depth, winner, x, upTo(x, row.xTo), _mm512_add_epi32(cz, root), index);
            t = _mm512_sub_epi32(t, _mm512_add_epi32(_mm512_slli_epi32(dx, 5), step));
            dx = _mm512_add_epi32(dx, sixteen);
        }
    } else {
        for (; x < row.xTo; x += 16) {
            const __m512i dx = _mm512_add_epi32(_mm512_set1_epi32(x - row.cx), columns);
            const __m512i moonDepth =
                _mm512_add_epi32(cz, integerRoots(_mm512_sub_epi32(s, _mm512_mullo_epi32(dx, dx))));
            depthTest(depth, winner, x, upTo(x, row.xTo), moonDepth, index);
        }
    }
}
#undef WIDE_INLINE
} // namespace rebuild
