// The shading loop in AVX2, eight pixels at a time, for processors that have it (chosen at run
// time). It gives exactly the words of shadePixel: the same double operations in the same order
// give the same c, and every decision is the same certainty test. Blocks that are not all of
// one moon, and the pixels whose test fails, go through shadePixel itself.
//
// Only the functions here carry the wider target; what they inline from the shared header is
// compiled for them, and nothing built for AVX2 can be reached from the baseline loops.
#include <immintrin.h>

#include "ShadePixel.h"

namespace shading {
namespace {
#define WIDE __attribute__((target("avx2")))

// The buffers hold (x, y, z) triples; eight of them are three vectors, a = x0 y0 z0 x1 y1 z1 x2
// y2, b = z2 x3 y3 z3 x4 y4 z4 x5, c = y5 z5 x6 y6 z6 x7 y7 z7. A triple repeated in the same
// layout compares or multiplies them lane by lane.
struct Triples {
    __m256i a, b, c;
};

WIDE inline Triples repeated(std::int32_t x, std::int32_t y, std::int32_t z) {
    return {_mm256_setr_epi32(x, y, z, x, y, z, x, y), _mm256_setr_epi32(z, x, y, z, x, y, z, x),
            _mm256_setr_epi32(y, z, x, y, z, x, y, z)};
}

WIDE inline Triples load(const TOrvane::CVector3D* p) {
    const auto* v = reinterpret_cast<const __m256i*>(p);
    return {_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1), _mm256_loadu_si256(v + 2)};
}

// x, y and z of the eight triples summed, in pixel order.
WIDE inline __m256i sumsOf(const Triples& t) {
    // Each blend gathers one coordinate of every triple, in a scrambled order that a permute
    // then puts right.
    const __m256i xs = _mm256_blend_epi32(_mm256_blend_epi32(t.a, t.b, 0x92), t.c, 0x24);
    const __m256i ys = _mm256_blend_epi32(_mm256_blend_epi32(t.a, t.b, 0x24), t.c, 0x49);
    const __m256i zs = _mm256_blend_epi32(_mm256_blend_epi32(t.a, t.b, 0x49), t.c, 0x92);
    const __m256i x = _mm256_permutevar8x32_epi32(xs, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
    const __m256i y = _mm256_permutevar8x32_epi32(ys, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6));
    const __m256i z = _mm256_permutevar8x32_epi32(zs, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
    return _mm256_add_epi32(_mm256_add_epi32(x, y), z);
}

WIDE inline bool sameTriples(const Triples& t, const Triples& u) {
    const __m256i equal = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi32(t.a, u.a), _mm256_cmpeq_epi32(t.b, u.b)),
        _mm256_cmpeq_epi32(t.c, u.c));
    return _mm256_movemask_epi8(equal) == -1;
}

// Eight bytes of a channel as eight 32-bit lanes.
WIDE inline __m256i bytes(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Four 64-bit lane masks as four 32-bit ones.
WIDE inline __m128i narrow(__m256d mask) {
    const __m256i picked = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask),
                                                       _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_castsi256_si128(picked);
}

// The channels of four pixels (32-bit lanes) scaled by c, truncated, where every value within
// the tolerance agrees; `certain` loses the lanes where one of them might not.
WIDE inline __m128i scaled(__m128i channel, __m256d low, __m256d high, __m256d& certain) {
    const __m256d value = _mm256_cvtepi32_pd(channel);
    const __m256d below = _mm256_round_pd(_mm256_mul_pd(value, low), _MM_FROUND_TO_ZERO);
    const __m256d above = _mm256_round_pd(_mm256_mul_pd(value, high), _MM_FROUND_TO_ZERO);
    certain = _mm256_and_pd(certain, _mm256_cmp_pd(below, above, _CMP_EQ_OQ));
    return _mm256_cvttpd_epi32(below);
}

struct Words {
    __m128i words;  // the lit words
    __m128i capped; // lanes lit at full colour
    __m128i unsure; // lanes that need the exact path
};

// Four pixels with brightness c > 0 (lanes with d <= 0 give nonsense, masked later).
WIDE inline Words litWords(__m256d c, __m128i red, __m128i green, __m128i blue) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d low = _mm256_mul_pd(c, _mm256_set1_pd(lowSide));
    const __m256d high = _mm256_mul_pd(c, _mm256_set1_pd(highSide));
    __m256d certain =
        _mm256_cmp_pd(_mm256_mul_pd(c, _mm256_set1_pd(surelyBelowOne)), one, _CMP_LT_OQ);
    const __m128i r = scaled(red, low, high, certain);
    const __m128i g = scaled(green, low, high, certain);
    const __m128i b = scaled(blue, low, high, certain);
    const __m128i capped =
        narrow(_mm256_cmp_pd(_mm256_mul_pd(c, _mm256_set1_pd(surelyCapped)), one, _CMP_GE_OQ));
    const __m128i words =
        _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)), b);
    return {words, capped,
            _mm_andnot_si128(_mm_or_si128(capped, narrow(certain)), _mm_set1_epi32(-1))};
}

// The eight pixels from x, all of the moon whose light `light` holds and lit by it (q > 0).
WIDE void shadeBlock(const BufferRow& b, int x, const MoonLight& light, const Triples& toSun,
                     std::uint32_t* row) {
    const Triples normals = load(b.normal + x);
    const __m256i d =
        sumsOf({_mm256_mullo_epi32(normals.a, toSun.a), _mm256_mullo_epi32(normals.b, toSun.b),
                _mm256_mullo_epi32(normals.c, toSun.c)});
    const __m256i facing = _mm256_cmpgt_epi32(d, _mm256_setzero_si256());
    auto* out = reinterpret_cast<__m256i*>(row + x);
    if (_mm256_testz_si256(facing, facing)) {
        _mm256_storeu_si256(out, _mm256_setzero_si256()); // all on the dark side
        return;
    }
    const __m256i red = bytes(b.red + x), green = bytes(b.green + x), blue = bytes(b.blue + x);
    const __m256i colour = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(red, 16), _mm256_slli_epi32(green, 8)), blue);

    const __m256d inverseLength = _mm256_set1_pd(light.inverseLength);
    const __m256d cLow =
        _mm256_div_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(d)), inverseLength),
                      _mm256_loadu_pd(b.length + x));
    const __m256d cHigh = _mm256_div_pd(
        _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1)), inverseLength),
        _mm256_loadu_pd(b.length + x + 4));
    const Words lo = litWords(cLow, _mm256_castsi256_si128(red), _mm256_castsi256_si128(green),
                              _mm256_castsi256_si128(blue));
    const Words hi =
        litWords(cHigh, _mm256_extracti128_si256(red, 1), _mm256_extracti128_si256(green, 1),
                 _mm256_extracti128_si256(blue, 1));
    const __m256i words = _mm256_setr_m128i(lo.words, hi.words);
    const __m256i capped = _mm256_setr_m128i(lo.capped, hi.capped);
    const __m256i lit = _mm256_blendv_epi8(words, colour, capped);
    _mm256_storeu_si256(out, _mm256_and_si256(lit, facing));

    const __m256i unsure = _mm256_and_si256(_mm256_setr_m128i(lo.unsure, hi.unsure), facing);
    int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(unsure));
    while (lanes) {
        const int k = x + __builtin_ctz(lanes);
        lanes &= lanes - 1;
        const TOrvane::CVector3D n = b.normal[k];
        const std::int32_t dk = n.x * light.lx + n.y * light.ly + n.z * light.lz;
        row[k] = exactWord(dk, light.q, b.length[k], b.red[k], b.green[k], b.blue[k]);
    }
}
} // namespace

WIDE void shadeRowAvx2(const BufferRow& b, int width, const TOrvane::CVector3D& sun,
                       std::uint32_t* row) {
    // `centres` and `toSun` always repeat the centre and the vector of `light`.
    MoonLight light;
    Triples centres = repeated(light.centre.x, light.centre.y, light.centre.z);
    Triples toSun = repeated(0, 0, 0);
    const __m256i none = _mm256_set1_epi32(INT_MIN);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i depth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.depth + x));
        const __m256i empty = _mm256_cmpeq_epi32(depth, none);
        if (_mm256_testc_si256(empty, _mm256_set1_epi32(-1))) { // no moon here at all
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_setzero_si256());
            continue;
        }
        if (_mm256_testz_si256(empty, empty) && sameTriples(load(b.centre + x), centres)) {
            if (light.q == 0) // the sun at the moon's centre: unlit
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_setzero_si256());
            else
                shadeBlock(b, x, light, toSun, row);
            continue;
        }
        // An outline or a boundary between moons passes through the block. The next blocks
        // probably belong to the moon that it ended on.
        for (int k = x; k < x + 8; ++k)
            row[k] = shadePixel(b, k, light, sun);
        centres = repeated(light.centre.x, light.centre.y, light.centre.z);
        toSun = repeated(light.lx, light.ly, light.lz);
    }
    for (; x < width; ++x)
        row[x] = shadePixel(b, x, light, sun);
}
#undef WIDE
} // namespace shading
