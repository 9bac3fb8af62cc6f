// The shading loop in AVX2, eight pixels at a time, for processors that have it (chosen at run
// time). It gives exactly the words of shadePixel: every word it computes itself is one that
// any value within its proven error gives alike, and the pixels where that might not hold take
// the same exact path.
//
// Only the functions here carry the wider target; what they inline from the shared header is
// compiled for them, and nothing built for AVX2 can be reached from the baseline loops.
#include <immintrin.h>

#include "ShadePixel.h"

namespace shading {
namespace {
#define WIDE __attribute__((target("avx2")))
// Helpers are inlined whatever the compiler's estimate: a call would pass vectors through memory.
#define WIDE_INLINE __attribute__((target("avx2"), always_inline)) inline

// The moon indices of eight pixels as eight 32-bit lanes.
WIDE_INLINE __m256i moonIndices(const std::uint16_t* p) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The channel of eight pixels (32-bit lanes) scaled by c and truncated; `certain` loses the
// lanes where that might differ from the exact product's.
WIDE_INLINE __m256i scaled(__m256i channel, __m256 c, __m256& certain) {
    const __m256 value = _mm256_mul_ps(_mm256_cvtepi32_ps(channel), c);
    const __m256 whole = _mm256_round_ps(value, _MM_FROUND_TO_ZERO);
    const __m256 fraction = _mm256_sub_ps(value, whole);
    const __m256 clear =
        _mm256_and_ps(_mm256_cmp_ps(fraction, _mm256_set1_ps(singleMargin), _CMP_GT_OQ),
                      _mm256_cmp_ps(fraction, _mm256_set1_ps(1 - singleMargin), _CMP_LT_OQ));
    const __m256 zero = _mm256_castsi256_ps(_mm256_cmpeq_epi32(channel, _mm256_setzero_si256()));
    certain = _mm256_and_ps(certain, _mm256_or_ps(clear, zero));
    return _mm256_cvttps_epi32(whole);
}

// The light of the moon being drawn, in lanes.
struct Aim {
    // No moon yet: the first covered pixel aims.
    WIDE_INLINE Aim() : index(_mm256_set1_epi32(rebuild::noMoon)) {}

    MoonLight light;
    __m256i index;
    __m256i cx, cz, lx, ly, lz, red, green, blue, colour;
    __m256 inverseLength;

    WIDE_INLINE void at(std::uint32_t moon, const Moons& moons, const TOrvane::CVector3D& sun) {
        light.aimAt(moon, moons, sun);
        index = _mm256_set1_epi32(static_cast<int>(moon));
        cx = _mm256_set1_epi32(light.centre.x);
        cz = _mm256_set1_epi32(light.centre.z);
        lx = _mm256_set1_epi32(light.lx);
        ly = _mm256_set1_epi32(light.ly);
        lz = _mm256_set1_epi32(light.lz);
        red = _mm256_set1_epi32(light.red);
        green = _mm256_set1_epi32(light.green);
        blue = _mm256_set1_epi32(light.blue);
        colour = _mm256_set1_epi32(static_cast<int>(std::uint32_t{light.red} << 16 |
                                                    std::uint32_t{light.green} << 8 | light.blue));
        inverseLength = _mm256_set1_ps(static_cast<float>(light.inverseLength));
    }
};

// The eight pixels from x lit by the aimed moon (q > 0), as if each were of that moon.
struct Lit {
    __m256i words;  // 0 where the surface faces away
    __m256i unsure; // facing lanes that need the exact path
};

// `lanes` are the pixels of the aimed moon; the others' words are computed but not used.
WIDE_INLINE Lit lightBlock(const RecordRow& r, int x, __m256i depth, __m256i lanes,
                           const Aim& aim) {
    // The normals: (x - cx, y - cy, depth - cz), the row's dy the same in every lane.
    const __m256i nx = _mm256_sub_epi32(
        _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)), aim.cx);
    const std::int32_t dy = r.y - aim.light.centre.y;
    const __m256i nz = _mm256_sub_epi32(depth, aim.cz);
    const __m256i d = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(nx, aim.lx), _mm256_set1_epi32(dy * aim.light.ly)),
        _mm256_mullo_epi32(nz, aim.lz));
    const __m256i facing = _mm256_cmpgt_epi32(d, _mm256_setzero_si256());
    if (_mm256_testz_si256(facing, facing))
        return {_mm256_setzero_si256(), _mm256_setzero_si256()}; // all on the dark side

    // The length, rounded to single precision once. Below 2^24 the squared length is exact in
    // single precision and its single root correctly rounded; above, the root is taken in
    // double and rounded to single.
    const __m256i squared =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(nx, nx), _mm256_set1_epi32(dy * dy)),
                         _mm256_mullo_epi32(nz, nz));
    const __m256i large = _mm256_and_si256(
        lanes, _mm256_cmpgt_epi32(squared, _mm256_set1_epi32(exactSingleIntegers - 1)));
    const __m256 length =
        _mm256_testz_si256(large, large)
            ? _mm256_sqrt_ps(_mm256_cvtepi32_ps(squared))
            : _mm256_setr_m128(_mm256_cvtpd_ps(_mm256_sqrt_pd(
                                   _mm256_cvtepi32_pd(_mm256_castsi256_si128(squared)))),
                               _mm256_cvtpd_ps(_mm256_sqrt_pd(
                                   _mm256_cvtepi32_pd(_mm256_extracti128_si256(squared, 1)))));
    const __m256 c = _mm256_div_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(d), aim.inverseLength), length);
    const __m256 one = _mm256_set1_ps(1.0f);
    __m256 certain =
        _mm256_cmp_ps(_mm256_mul_ps(c, _mm256_set1_ps(surelyBelowOneSingle)), one, _CMP_LT_OQ);
    const __m256i words =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(scaled(aim.red, c, certain), 16),
                                        _mm256_slli_epi32(scaled(aim.green, c, certain), 8)),
                        scaled(aim.blue, c, certain));
    const __m256 capped =
        _mm256_cmp_ps(_mm256_mul_ps(c, _mm256_set1_ps(surelyCappedSingle)), one, _CMP_GE_OQ);
    const __m256i lit = _mm256_blendv_epi8(words, aim.colour, _mm256_castps_si256(capped));
    const __m256i unsure =
        _mm256_andnot_si256(_mm256_castps_si256(_mm256_or_ps(capped, certain)), facing);
    return {_mm256_and_si256(lit, facing), unsure};
}

WIDE_INLINE unsigned lanesOf(__m256i mask) {
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
}

// The eight pixels from x. Most blocks lie inside one moon and are lit at once; one that an
// outline or a boundary between moons crosses is lit once for each moon in it.
WIDE_INLINE void shadeBlock(const RecordRow& r, int x, const Moons& moons, Aim& aim,
                            const TOrvane::CVector3D& sun, std::uint32_t* row) {
    const __m256i depth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.depth + x));
    const __m256i covered = _mm256_xor_si256(_mm256_cmpeq_epi32(depth, _mm256_set1_epi32(INT_MIN)),
                                             _mm256_set1_epi32(-1));
    auto* out = reinterpret_cast<__m256i*>(row + x);
    unsigned remaining = lanesOf(covered);
    if (remaining == 0) { // no moon here at all
        _mm256_storeu_si256(out, _mm256_setzero_si256());
        return;
    }
    const __m256i index = moonIndices(r.moon + x);
    if (remaining == 0xFF && lanesOf(_mm256_cmpeq_epi32(index, aim.index)) == 0xFF) {
        // The common case: all one moon, the one lit last.
        if (aim.light.q == 0) {
            _mm256_storeu_si256(out, _mm256_setzero_si256());
            return;
        }
        const Lit lit = lightBlock(r, x, depth, covered, aim);
        _mm256_storeu_si256(out, lit.words);
        for (unsigned lanes = lanesOf(lit.unsure); lanes; lanes &= lanes - 1)
            row[x + __builtin_ctz(lanes)] = exactPixel(r, x + __builtin_ctz(lanes), aim.light);
        return;
    }
    __m256i words = _mm256_setzero_si256();
    std::uint32_t exact[8];
    unsigned exactLanes = 0;
    while (remaining) {
        const int first = __builtin_ctz(remaining);
        if (r.moon[x + first] != aim.light.index)
            aim.at(r.moon[x + first], moons, sun);
        const __m256i mine = _mm256_and_si256(_mm256_cmpeq_epi32(index, aim.index), covered);
        remaining &= ~lanesOf(mine);
        if (aim.light.q == 0)
            continue; // the sun at the moon's centre: unlit
        const Lit lit = lightBlock(r, x, depth, mine, aim);
        words = _mm256_blendv_epi8(words, lit.words, mine);
        for (unsigned lanes = lanesOf(_mm256_and_si256(lit.unsure, mine)); lanes;
             lanes &= lanes - 1) {
            const int k = __builtin_ctz(lanes);
            exact[k] = exactPixel(r, x + k, aim.light);
            exactLanes |= 1u << k;
        }
    }
    _mm256_storeu_si256(out, words);
    for (; exactLanes; exactLanes &= exactLanes - 1)
        row[x + __builtin_ctz(exactLanes)] = exact[__builtin_ctz(exactLanes)];
}
} // namespace

WIDE void shadeRowAvx2(const RecordRow& record, int width, const Moons& moons,
                       const TOrvane::CVector3D& sun, std::uint32_t* row) {
    Aim aim;
    int x = 0;
    for (; x + 8 <= width; x += 8)
        shadeBlock(record, x, moons, aim, sun, row);
    for (; x < width; ++x)
        row[x] = shadePixel(record, x, moons, aim.light, sun);
}
#undef WIDE
#undef WIDE_INLINE
} // namespace shading
