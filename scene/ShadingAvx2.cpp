// The shading loop in AVX2, eight pixels at a time, for processors that have it (chosen at run
// time). It gives exactly the words of shadePixel: the same double operations in the same order
// give the same c, every decision is the same certainty test, and the pixels whose test fails
// take the same exact path.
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

// The buffers hold (x, y, z) triples; eight of them are three vectors, a = x0 y0 z0 x1 y1 z1 x2
// y2, b = z2 x3 y3 z3 x4 y4 z4 x5, c = y5 z5 x6 y6 z6 x7 y7 z7. A triple repeated in the same
// layout compares or multiplies them lane by lane.
struct Triples {
    __m256i a, b, c;
};

WIDE_INLINE Triples repeated(const TOrvane::CVector3D& v) {
    return {_mm256_setr_epi32(v.x, v.y, v.z, v.x, v.y, v.z, v.x, v.y),
            _mm256_setr_epi32(v.z, v.x, v.y, v.z, v.x, v.y, v.z, v.x),
            _mm256_setr_epi32(v.y, v.z, v.x, v.y, v.z, v.x, v.y, v.z)};
}

WIDE_INLINE Triples load(const TOrvane::CVector3D* p) {
    const auto* v = reinterpret_cast<const __m256i*>(p);
    return {_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1), _mm256_loadu_si256(v + 2)};
}

// The x, y and z of eight triples, each in pixel order.
struct Columns {
    __m256i x, y, z;
};

WIDE_INLINE Columns columnsOf(const Triples& t) {
    // Each blend gathers one coordinate of every triple, in a scrambled order that a permute
    // then puts right.
    const __m256i xs = _mm256_blend_epi32(_mm256_blend_epi32(t.a, t.b, 0x92), t.c, 0x24);
    const __m256i ys = _mm256_blend_epi32(_mm256_blend_epi32(t.a, t.b, 0x24), t.c, 0x49);
    const __m256i zs = _mm256_blend_epi32(_mm256_blend_epi32(t.a, t.b, 0x49), t.c, 0x92);
    return {_mm256_permutevar8x32_epi32(xs, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5)),
            _mm256_permutevar8x32_epi32(ys, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6)),
            _mm256_permutevar8x32_epi32(zs, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7))};
}

// All lanes set for the pixels whose triple is the repeated one.
WIDE_INLINE __m256i sameTriple(const Triples& t, const Triples& repeatedTriple) {
    const Columns equal = columnsOf({_mm256_cmpeq_epi32(t.a, repeatedTriple.a),
                                     _mm256_cmpeq_epi32(t.b, repeatedTriple.b),
                                     _mm256_cmpeq_epi32(t.c, repeatedTriple.c)});
    return _mm256_and_si256(_mm256_and_si256(equal.x, equal.y), equal.z);
}

WIDE_INLINE bool allSame(const Triples& t, const Triples& u) {
    const __m256i equal = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi32(t.a, u.a), _mm256_cmpeq_epi32(t.b, u.b)),
        _mm256_cmpeq_epi32(t.c, u.c));
    return _mm256_movemask_epi8(equal) == -1;
}

// Eight bytes of a channel as eight 32-bit lanes.
WIDE_INLINE __m256i bytes(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Four 64-bit lane masks as four 32-bit ones.
WIDE_INLINE __m128i narrow(__m256d mask) {
    const __m256i picked = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask),
                                                       _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_castsi256_si128(picked);
}

// The channels of four pixels (32-bit lanes) scaled by c, truncated, where every value within
// the tolerance agrees; `certain` loses the lanes where one of them might not.
WIDE_INLINE __m128i scaled(__m128i channel, __m256d low, __m256d high, __m256d& certain) {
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
WIDE_INLINE Words litWords(__m256d c, __m128i red, __m128i green, __m128i blue) {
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

// The eight pixels from x lit by one moon's light (q > 0), as if each were of that moon.
struct Lit {
    __m256i words;  // 0 where the surface faces away
    __m256i unsure; // facing lanes that need the exact path
};

WIDE_INLINE Lit lightBlock(const BufferRow& b, int x, const Triples& normals,
                           const MoonLight& light, const Triples& toSun) {
    const Columns products =
        columnsOf({_mm256_mullo_epi32(normals.a, toSun.a), _mm256_mullo_epi32(normals.b, toSun.b),
                   _mm256_mullo_epi32(normals.c, toSun.c)});
    const __m256i d = _mm256_add_epi32(_mm256_add_epi32(products.x, products.y), products.z);
    const __m256i facing = _mm256_cmpgt_epi32(d, _mm256_setzero_si256());
    if (_mm256_testz_si256(facing, facing))
        return {_mm256_setzero_si256(), _mm256_setzero_si256()}; // all on the dark side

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
    const __m256i lit = _mm256_blendv_epi8(_mm256_setr_m128i(lo.words, hi.words), colour,
                                           _mm256_setr_m128i(lo.capped, hi.capped));
    return {_mm256_and_si256(lit, facing),
            _mm256_and_si256(_mm256_setr_m128i(lo.unsure, hi.unsure), facing)};
}

WIDE_INLINE unsigned lanesOf(__m256i mask) {
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
}

// The light of the moon being drawn, with its centre and its vector to the sun repeated in the
// layout of the buffers' triples.
struct Aim {
    WIDE_INLINE Aim() : centres(repeated(light.centre)), toSun(repeated({})) {}

    MoonLight light;
    Triples centres;
    Triples toSun;

    WIDE_INLINE void at(const TOrvane::CVector3D& centre, const TOrvane::CVector3D& sun) {
        light.aimAt(centre, sun);
        centres = repeated(centre);
        toSun = repeated({light.lx, light.ly, light.lz});
    }
};

// The eight pixels from x. Most blocks lie inside one moon and are lit at once; one that an
// outline or a boundary between moons crosses is lit once for each moon in it.
WIDE_INLINE void shadeBlock(const BufferRow& b, int x, Aim& aim, const TOrvane::CVector3D& sun,
                            std::uint32_t* row) {
    const __m256i depth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.depth + x));
    const __m256i covered = _mm256_xor_si256(_mm256_cmpeq_epi32(depth, _mm256_set1_epi32(INT_MIN)),
                                             _mm256_set1_epi32(-1));
    auto* out = reinterpret_cast<__m256i*>(row + x);
    unsigned remaining = lanesOf(covered);
    if (remaining == 0) { // no moon here at all
        _mm256_storeu_si256(out, _mm256_setzero_si256());
        return;
    }
    const Triples centres = load(b.centre + x);
    const Triples normals = load(b.normal + x);
    if (remaining == 0xFF && allSame(centres, aim.centres)) { // the common case: all one moon
        if (aim.light.q == 0) {
            _mm256_storeu_si256(out, _mm256_setzero_si256());
            return;
        }
        const Lit lit = lightBlock(b, x, normals, aim.light, aim.toSun);
        _mm256_storeu_si256(out, lit.words);
        if (_mm256_testz_si256(lit.unsure, lit.unsure))
            return;
    }
    __m256i words = _mm256_setzero_si256();
    std::uint32_t exact[8];
    unsigned exactLanes = 0;
    while (remaining) {
        const int first = __builtin_ctz(remaining);
        if (!(b.centre[x + first] == aim.light.centre))
            aim.at(b.centre[x + first], sun);
        const __m256i mine = _mm256_and_si256(sameTriple(centres, aim.centres), covered);
        remaining &= ~lanesOf(mine);
        if (aim.light.q == 0)
            continue; // the sun at the moon's centre: unlit
        const Lit lit = lightBlock(b, x, normals, aim.light, aim.toSun);
        words = _mm256_blendv_epi8(words, lit.words, mine);
        for (unsigned lanes = lanesOf(_mm256_and_si256(lit.unsure, mine)); lanes;
             lanes &= lanes - 1) {
            const int k = __builtin_ctz(lanes);
            const TOrvane::CVector3D n = b.normal[x + k];
            const MoonLight& l = aim.light;
            exact[k] = exactWord(n.x * l.lx + n.y * l.ly + n.z * l.lz, l.q, b.length[x + k],
                                 b.red[x + k], b.green[x + k], b.blue[x + k]);
            exactLanes |= 1u << k;
        }
    }
    _mm256_storeu_si256(out, words);
    for (; exactLanes; exactLanes &= exactLanes - 1)
        row[x + __builtin_ctz(exactLanes)] = exact[__builtin_ctz(exactLanes)];
}
} // namespace

WIDE void shadeRowAvx2(const BufferRow& b, int width, std::size_t readable,
                       const TOrvane::CVector3D& sun, std::uint32_t* row) {
    Aim aim;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        if (static_cast<std::size_t>(x + prefetchDistance + 8) <= readable)
            prefetchBuffers(b, x);
        shadeBlock(b, x, aim, sun, row);
    }
    for (; x < width; ++x)
        row[x] = shadePixel(b, x, aim.light, sun);
}
#undef WIDE
#undef WIDE_INLINE
} // namespace shading
