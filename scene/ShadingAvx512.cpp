// The shading loop in AVX-512, sixteen pixels at a time, for processors that have it (chosen at
// run time). It is the AVX2 loop twice as wide, on the same proofs (ShadePixel.h): every word it
// computes itself is one that any value within its proven error gives alike, and the pixels
// where that might not hold take the same exact path. Lane masks stand where the AVX2 loop
// compares into vectors.
//
// Only the functions here carry the wider target; what they inline from the shared header is
// compiled for them, and nothing built for AVX-512 can be reached from the narrower loops.
// GCC 12's AVX-512 intrinsics start their results from a deliberately undefined vector, which
// its own flow analysis then reports as maybe uninitialized wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include "ShadePixel.h"

namespace shading {
namespace {
#define WIDE __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
// Helpers are inlined whatever the compiler's estimate: a call would pass vectors through memory.
#define WIDE_INLINE                                                                                \
    __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"), always_inline)) inline

constexpr __mmask16 allLanes = 0xFFFF;

// The moon indices of sixteen pixels as sixteen 32-bit lanes.
WIDE_INLINE __m512i moonIndices(const std::uint16_t* p) {
    return _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// The channel of sixteen pixels (32-bit lanes) scaled by c and truncated; `certain` loses the
// lanes where that might differ from the exact product's.
WIDE_INLINE __m512i scaled(__m512i channel, __m512 c, __mmask16& certain) {
    const __m512 value = _mm512_mul_ps(_mm512_cvtepi32_ps(channel), c);
    const __m512 whole = _mm512_roundscale_ps(value, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m512 fraction = _mm512_sub_ps(value, whole);
    const __mmask16 clear =
        _mm512_cmp_ps_mask(fraction, _mm512_set1_ps(singleMargin), _CMP_GT_OQ) &
        _mm512_cmp_ps_mask(fraction, _mm512_set1_ps(1 - singleMargin), _CMP_LT_OQ);
    const __mmask16 zero = _mm512_cmpeq_epi32_mask(channel, _mm512_setzero_si512());
    certain &= clear | zero;
    return _mm512_cvttps_epi32(whole);
}

// The light of the moon being drawn, in lanes.
struct Aim {
    // No moon yet: the first covered pixel aims.
    WIDE_INLINE Aim() : index(_mm512_set1_epi32(rebuild::noMoon)) {}

    MoonLight light;
    __m512i index;
    __m512i cx, cz, lx, ly, lz, red, green, blue, colour;
    __m512 inverseLength;

    WIDE_INLINE void at(std::uint32_t moon, const Moons& moons, const TOrvane::CVector3D& sun) {
        light.aimAt(moon, moons, sun);
        index = _mm512_set1_epi32(static_cast<int>(moon));
        cx = _mm512_set1_epi32(light.centre.x);
        cz = _mm512_set1_epi32(light.centre.z);
        lx = _mm512_set1_epi32(light.lx);
        ly = _mm512_set1_epi32(light.ly);
        lz = _mm512_set1_epi32(light.lz);
        red = _mm512_set1_epi32(light.red);
        green = _mm512_set1_epi32(light.green);
        blue = _mm512_set1_epi32(light.blue);
        colour = _mm512_set1_epi32(static_cast<int>(std::uint32_t{light.red} << 16 |
                                                    std::uint32_t{light.green} << 8 | light.blue));
        inverseLength = _mm512_set1_ps(static_cast<float>(light.inverseLength));
    }
};

// The sixteen pixels from x lit by the aimed moon (q > 0), as if each were of that moon.
struct Lit {
    __m512i words;    // 0 where the surface faces away
    __mmask16 unsure; // facing lanes that need the exact path
};

// The roots of sixteen squared lengths of 2^24 and more, taken in double and rounded to single.
WIDE_INLINE __m512 doubleRoots(__m512i squared) {
    const __m256 low =
        _mm512_cvtpd_ps(_mm512_sqrt_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(squared))));
    const __m256 high =
        _mm512_cvtpd_ps(_mm512_sqrt_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(squared, 1))));
    return _mm512_insertf32x8(_mm512_castps256_ps512(low), high, 1);
}

// `lanes` are the pixels of the aimed moon; the others' words are computed but not used.
WIDE_INLINE Lit lightBlock(const RecordRow& r, int x, __m512i depth, __mmask16 lanes,
                           const Aim& aim) {
    // The normals: (x - cx, y - cy, depth - cz), the row's dy the same in every lane.
    const __m512i nx = _mm512_sub_epi32(
        _mm512_add_epi32(_mm512_set1_epi32(x),
                         _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)),
        aim.cx);
    const std::int32_t dy = r.y - aim.light.centre.y;
    const __m512i nz = _mm512_sub_epi32(depth, aim.cz);
    const __m512i d = _mm512_add_epi32(
        _mm512_add_epi32(_mm512_mullo_epi32(nx, aim.lx), _mm512_set1_epi32(dy * aim.light.ly)),
        _mm512_mullo_epi32(nz, aim.lz));
    const __mmask16 facing = _mm512_cmpgt_epi32_mask(d, _mm512_setzero_si512());
    if (facing == 0)
        return {_mm512_setzero_si512(), 0}; // all on the dark side

    // The length, rounded to single precision once. Below 2^24 the squared length is exact in
    // single precision and its single root correctly rounded; above, the root is taken in
    // double and rounded to single.
    const __m512i squared =
        _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(nx, nx), _mm512_set1_epi32(dy * dy)),
                         _mm512_mullo_epi32(nz, nz));
    const __mmask16 large =
        _mm512_mask_cmpgt_epi32_mask(lanes, squared, _mm512_set1_epi32(exactSingleIntegers - 1));
    const __m512 length =
        large == 0 ? _mm512_sqrt_ps(_mm512_cvtepi32_ps(squared)) : doubleRoots(squared);
    const __m512 c = _mm512_div_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(d), aim.inverseLength), length);
    const __m512 one = _mm512_set1_ps(1.0f);
    __mmask16 certain =
        _mm512_cmp_ps_mask(_mm512_mul_ps(c, _mm512_set1_ps(surelyBelowOneSingle)), one, _CMP_LT_OQ);
    const __m512i words =
        _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(scaled(aim.red, c, certain), 16),
                                        _mm512_slli_epi32(scaled(aim.green, c, certain), 8)),
                        scaled(aim.blue, c, certain));
    const __mmask16 capped =
        _mm512_cmp_ps_mask(_mm512_mul_ps(c, _mm512_set1_ps(surelyCappedSingle)), one, _CMP_GE_OQ);
    const __m512i lit = _mm512_mask_mov_epi32(words, capped, aim.colour);
    return {_mm512_maskz_mov_epi32(facing, lit),
            static_cast<__mmask16>(facing & ~(capped | certain))};
}

// The sixteen pixels from x. Most blocks lie inside one moon and are lit at once; one that an
// outline or a boundary between moons crosses is lit once for each moon in it.
WIDE_INLINE void shadeBlock(const RecordRow& r, int x, const Moons& moons, Aim& aim,
                            const TOrvane::CVector3D& sun, std::uint32_t* row) {
    const __m512i depth = _mm512_loadu_si512(r.depth + x);
    const __mmask16 covered = _mm512_cmpneq_epi32_mask(depth, _mm512_set1_epi32(INT_MIN));
    std::uint32_t* out = row + x;
    if (covered == 0) { // no moon here at all
        _mm512_storeu_si512(out, _mm512_setzero_si512());
        return;
    }
    const __m512i index = moonIndices(r.moon + x);
    if (covered == allLanes && _mm512_cmpeq_epi32_mask(index, aim.index) == allLanes) {
        // The common case: all one moon, the one lit last.
        if (aim.light.q == 0) {
            _mm512_storeu_si512(out, _mm512_setzero_si512());
            return;
        }
        const Lit lit = lightBlock(r, x, depth, covered, aim);
        _mm512_storeu_si512(out, lit.words);
        for (unsigned lanes = lit.unsure; lanes; lanes &= lanes - 1)
            row[x + __builtin_ctz(lanes)] = exactPixel(r, x + __builtin_ctz(lanes), aim.light);
        return;
    }
    __m512i words = _mm512_setzero_si512();
    std::uint32_t exact[16];
    unsigned exactLanes = 0;
    unsigned remaining = covered;
    while (remaining) {
        const int first = __builtin_ctz(remaining);
        if (r.moon[x + first] != aim.light.index)
            aim.at(r.moon[x + first], moons, sun);
        const __mmask16 mine = _mm512_mask_cmpeq_epi32_mask(covered, index, aim.index);
        remaining &= ~unsigned{mine};
        if (aim.light.q == 0)
            continue; // the sun at the moon's centre: unlit
        const Lit lit = lightBlock(r, x, depth, mine, aim);
        words = _mm512_mask_mov_epi32(words, mine, lit.words);
        for (unsigned lanes = lit.unsure & mine; lanes; lanes &= lanes - 1) {
            const int k = __builtin_ctz(lanes);
            exact[k] = exactPixel(r, x + k, aim.light);
            exactLanes |= 1u << k;
        }
    }
    _mm512_storeu_si512(out, words);
    for (; exactLanes; exactLanes &= exactLanes - 1)
        row[x + __builtin_ctz(exactLanes)] = exact[__builtin_ctz(exactLanes)];
}
} // namespace

WIDE void shadeRowAvx512(const RecordRow& record, int width, const Moons& moons,
                         const TOrvane::CVector3D& sun, std::uint32_t* row) {
    Aim aim;
    int x = 0;
    for (; x + 16 <= width; x += 16)
        shadeBlock(record, x, moons, aim, sun, row);
    for (; x < width; ++x)
        row[x] = shadePixel(record, x, moons, aim.light, sun);
}
#undef WIDE
#undef WIDE_INLINE
} // namespace shading
