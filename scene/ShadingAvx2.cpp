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

// The lanes light eight pixels at once in single precision, which halves the work of double
// lanes, and keep the exact results by the same means as the double path, with wider margins:
//  - c comes from d, 1/sqrt(q) and the length, each rounded to single precision once, and two
//    operations, so it lies within 5 x 2^-24 (relative) of the exact cosine; a channel's product
//    adds one rounding more: within 6 x 2^-24 of 255 x c, under 1e-4 in absolute terms.
//  - A truncated product is taken only where its fraction is more than `margin` (2^-12, over
//    twice that bound) away from an integer, or where the channel is 0 and the product exactly 0.
//  - c is capped, or not, only where it is 2^-20 away from 1.
// Every other lit pixel goes through the exact path: about one in a thousand.
constexpr float margin = 1.0f / 4096;
constexpr float surelyCappedSingle = 1 - 1.0f / 1048576;
constexpr float surelyBelowOneSingle = 1 + 1.0f / 1048576;

// The channel of eight pixels (32-bit lanes) scaled by c and truncated; `certain` loses the
// lanes where that might differ from the exact product's.
WIDE_INLINE __m256i scaled(__m256i channel, __m256 c, __m256& certain) {
    const __m256 value = _mm256_mul_ps(_mm256_cvtepi32_ps(channel), c);
    const __m256 whole = _mm256_round_ps(value, _MM_FROUND_TO_ZERO);
    const __m256 fraction = _mm256_sub_ps(value, whole);
    const __m256 clear =
        _mm256_and_ps(_mm256_cmp_ps(fraction, _mm256_set1_ps(margin), _CMP_GT_OQ),
                      _mm256_cmp_ps(fraction, _mm256_set1_ps(1 - margin), _CMP_LT_OQ));
    const __m256 zero = _mm256_castsi256_ps(_mm256_cmpeq_epi32(channel, _mm256_setzero_si256()));
    certain = _mm256_and_ps(certain, _mm256_or_ps(clear, zero));
    return _mm256_cvttps_epi32(whole);
}

// The eight pixels from x lit by one moon's light (q > 0), as if each were of that moon.
struct Lit {
    __m256i words;  // 0 where the surface faces away
    __m256i unsure; // facing lanes that need the exact path
};

WIDE_INLINE Lit lightBlock(const BufferRow& b, int x, const Triples& normals, __m256 inverseLength,
                           const Triples& toSun) {
    const Columns products =
        columnsOf({_mm256_mullo_epi32(normals.a, toSun.a), _mm256_mullo_epi32(normals.b, toSun.b),
                   _mm256_mullo_epi32(normals.c, toSun.c)});
    const __m256i d = _mm256_add_epi32(_mm256_add_epi32(products.x, products.y), products.z);
    const __m256i facing = _mm256_cmpgt_epi32(d, _mm256_setzero_si256());
    if (_mm256_testz_si256(facing, facing))
        return {_mm256_setzero_si256(), _mm256_setzero_si256()}; // all on the dark side

    const __m256i red = bytes(b.red + x), green = bytes(b.green + x), blue = bytes(b.blue + x);
    const __m256 length = _mm256_setr_m128(_mm256_cvtpd_ps(_mm256_loadu_pd(b.length + x)),
                                           _mm256_cvtpd_ps(_mm256_loadu_pd(b.length + x + 4)));
    const __m256 c = _mm256_div_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(d), inverseLength), length);
    const __m256 one = _mm256_set1_ps(1.0f);
    __m256 certain =
        _mm256_cmp_ps(_mm256_mul_ps(c, _mm256_set1_ps(surelyBelowOneSingle)), one, _CMP_LT_OQ);
    const __m256i words =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(scaled(red, c, certain), 16),
                                        _mm256_slli_epi32(scaled(green, c, certain), 8)),
                        scaled(blue, c, certain));
    const __m256 capped =
        _mm256_cmp_ps(_mm256_mul_ps(c, _mm256_set1_ps(surelyCappedSingle)), one, _CMP_GE_OQ);
    const __m256i colour = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(red, 16), _mm256_slli_epi32(green, 8)), blue);
    const __m256i lit = _mm256_blendv_epi8(words, colour, _mm256_castps_si256(capped));
    const __m256i unsure =
        _mm256_andnot_si256(_mm256_castps_si256(_mm256_or_ps(capped, certain)), facing);
    return {_mm256_and_si256(lit, facing), unsure};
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
    __m256 inverseLength = _mm256_setzero_ps();

    WIDE_INLINE void at(const TOrvane::CVector3D& centre, const TOrvane::CVector3D& sun) {
        light.aimAt(centre, sun);
        centres = repeated(centre);
        toSun = repeated({light.lx, light.ly, light.lz});
        inverseLength = _mm256_set1_ps(static_cast<float>(light.inverseLength));
    }
};

// The pixel at i through the exact path, lit by `light`.
WIDE_INLINE std::uint32_t exactPixel(const BufferRow& b, int i, const MoonLight& light) {
    const TOrvane::CVector3D n = b.normal[i];
    return exactWord(n.x * light.lx + n.y * light.ly + n.z * light.lz, light.q, b.length[i],
                     b.red[i], b.green[i], b.blue[i]);
}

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
        const Lit lit = lightBlock(b, x, normals, aim.inverseLength, aim.toSun);
        _mm256_storeu_si256(out, lit.words);
        for (unsigned lanes = lanesOf(lit.unsure); lanes; lanes &= lanes - 1)
            row[x + __builtin_ctz(lanes)] = exactPixel(b, x + __builtin_ctz(lanes), aim.light);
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
        const Lit lit = lightBlock(b, x, normals, aim.inverseLength, aim.toSun);
        words = _mm256_blendv_epi8(words, lit.words, mine);
        for (unsigned lanes = lanesOf(_mm256_and_si256(lit.unsure, mine)); lanes;
             lanes &= lanes - 1) {
            const int k = __builtin_ctz(lanes);
            exact[k] = exactPixel(b, x + k, aim.light);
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
