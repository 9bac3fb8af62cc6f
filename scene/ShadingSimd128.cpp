// The shading loop in WebAssembly's 128-bit SIMD, four pixels at a time. It gives exactly the
// words of shadePixel, by the AVX2 loop's means (ShadingAvx2.cpp): single-precision lanes whose
// every word is one that any value within their proven error gives alike (ShadePixel.h), and the
// exact path for the pixels where that might not hold. Each lane's operations are those of the
// AVX2 loop, correctly rounded alike, so the two agree lane for lane as well.
#include <wasm_simd128.h>

#include "ShadePixel.h"

namespace shading {
namespace {
// The channel of four pixels (32-bit lanes) scaled by c and truncated; `certain` loses the
// lanes where that might differ from the exact product's.
v128_t scaled(v128_t channel, v128_t c, v128_t& certain) {
    const v128_t value = wasm_f32x4_mul(wasm_f32x4_convert_i32x4(channel), c);
    const v128_t whole = wasm_f32x4_trunc(value);
    const v128_t fraction = wasm_f32x4_sub(value, whole);
    const v128_t clear = wasm_v128_and(wasm_f32x4_gt(fraction, wasm_f32x4_splat(singleMargin)),
                                       wasm_f32x4_lt(fraction, wasm_f32x4_splat(1 - singleMargin)));
    const v128_t zero = wasm_i32x4_eq(channel, wasm_i32x4_splat(0));
    certain = wasm_v128_and(certain, wasm_v128_or(clear, zero));
    return wasm_i32x4_trunc_sat_f32x4(whole);
}

// The light of the moon being drawn, in lanes.
struct Aim {
    // No moon yet: the first covered pixel aims.
    Aim() : index(wasm_i32x4_splat(rebuild::noMoon)) {}

    MoonLight light;
    v128_t index;
    v128_t cx, cz, lx, ly, lz, red, green, blue, colour;
    v128_t inverseLength;

    void at(std::uint32_t moon, const Moons& moons, const TOrvane::CVector3D& sun) {
        light.aimAt(moon, moons, sun);
        index = wasm_i32x4_splat(static_cast<int>(moon));
        cx = wasm_i32x4_splat(light.centre.x);
        cz = wasm_i32x4_splat(light.centre.z);
        lx = wasm_i32x4_splat(light.lx);
        ly = wasm_i32x4_splat(light.ly);
        lz = wasm_i32x4_splat(light.lz);
        red = wasm_i32x4_splat(light.red);
        green = wasm_i32x4_splat(light.green);
        blue = wasm_i32x4_splat(light.blue);
        colour = wasm_i32x4_splat(static_cast<int>(std::uint32_t{light.red} << 16 |
                                                   std::uint32_t{light.green} << 8 | light.blue));
        inverseLength = wasm_f32x4_splat(static_cast<float>(light.inverseLength));
    }
};

// The four pixels from x lit by the aimed moon (q > 0), as if each were of that moon.
struct Lit {
    v128_t words;  // 0 where the surface faces away
    v128_t unsure; // facing lanes that need the exact path
};

// The rounded single-precision roots of four integers of up to 31 bits: each taken in double,
// where it is correctly rounded, and rounded to single once.
v128_t rootsThroughDouble(v128_t squared) {
    const v128_t low =
        wasm_f32x4_demote_f64x2_zero(wasm_f64x2_sqrt(wasm_f64x2_convert_low_i32x4(squared)));
    const v128_t high = wasm_f32x4_demote_f64x2_zero(wasm_f64x2_sqrt(
        wasm_f64x2_convert_low_i32x4(wasm_i32x4_shuffle(squared, squared, 2, 3, 2, 3))));
    return wasm_i32x4_shuffle(low, high, 0, 1, 4, 5);
}

// `lanes` are the pixels of the aimed moon; the others' words are computed but not used.
Lit lightBlock(const RecordRow& r, int x, v128_t depth, v128_t lanes, const Aim& aim) {
    // The normals: (x - cx, y - cy, depth - cz), the row's dy the same in every lane.
    const v128_t nx =
        wasm_i32x4_sub(wasm_i32x4_add(wasm_i32x4_splat(x), wasm_i32x4_make(0, 1, 2, 3)), aim.cx);
    const std::int32_t dy = r.y - aim.light.centre.y;
    const v128_t nz = wasm_i32x4_sub(depth, aim.cz);
    const v128_t d = wasm_i32x4_add(
        wasm_i32x4_add(wasm_i32x4_mul(nx, aim.lx), wasm_i32x4_splat(dy * aim.light.ly)),
        wasm_i32x4_mul(nz, aim.lz));
    const v128_t facing = wasm_i32x4_gt(d, wasm_i32x4_splat(0));
    if (!wasm_v128_any_true(facing))
        return {wasm_i32x4_splat(0), wasm_i32x4_splat(0)}; // all on the dark side

    // The length, rounded to single precision once.
    const v128_t squared = wasm_i32x4_add(
        wasm_i32x4_add(wasm_i32x4_mul(nx, nx), wasm_i32x4_splat(dy * dy)), wasm_i32x4_mul(nz, nz));
    const v128_t large =
        wasm_v128_and(lanes, wasm_i32x4_gt(squared, wasm_i32x4_splat(exactSingleIntegers - 1)));
    const v128_t length = wasm_v128_any_true(large)
                              ? rootsThroughDouble(squared)
                              : wasm_f32x4_sqrt(wasm_f32x4_convert_i32x4(squared));
    const v128_t c =
        wasm_f32x4_div(wasm_f32x4_mul(wasm_f32x4_convert_i32x4(d), aim.inverseLength), length);
    const v128_t one = wasm_f32x4_splat(1.0f);
    v128_t certain = wasm_f32x4_lt(wasm_f32x4_mul(c, wasm_f32x4_splat(surelyBelowOneSingle)), one);
    const v128_t words =
        wasm_v128_or(wasm_v128_or(wasm_i32x4_shl(scaled(aim.red, c, certain), 16),
                                  wasm_i32x4_shl(scaled(aim.green, c, certain), 8)),
                     scaled(aim.blue, c, certain));
    const v128_t capped =
        wasm_f32x4_ge(wasm_f32x4_mul(c, wasm_f32x4_splat(surelyCappedSingle)), one);
    const v128_t lit = wasm_v128_bitselect(aim.colour, words, capped);
    const v128_t unsure = wasm_v128_andnot(facing, wasm_v128_or(capped, certain));
    return {wasm_v128_and(lit, facing), unsure};
}

// The four pixels from x. Most blocks lie inside one moon and are lit at once; one that an
// outline or a boundary between moons crosses is lit once for each moon in it.
void shadeBlock(const RecordRow& r, int x, const Moons& moons, Aim& aim,
                const TOrvane::CVector3D& sun, std::uint32_t* row) {
    const v128_t depth = wasm_v128_load(r.depth + x);
    const v128_t covered = wasm_v128_not(wasm_i32x4_eq(depth, wasm_i32x4_splat(INT_MIN)));
    std::uint32_t* out = row + x;
    unsigned remaining = wasm_i32x4_bitmask(covered);
    if (remaining == 0) { // no moon here at all
        wasm_v128_store(out, wasm_i32x4_splat(0));
        return;
    }
    const v128_t index = wasm_u32x4_load16x4(r.moon + x);
    if (remaining == 0xF && wasm_i32x4_all_true(wasm_i32x4_eq(index, aim.index))) {
        // The common case: all one moon, the one lit last.
        if (aim.light.q == 0) {
            wasm_v128_store(out, wasm_i32x4_splat(0));
            return;
        }
        const Lit lit = lightBlock(r, x, depth, covered, aim);
        wasm_v128_store(out, lit.words);
        for (unsigned lanes = wasm_i32x4_bitmask(lit.unsure); lanes; lanes &= lanes - 1)
            row[x + __builtin_ctz(lanes)] = exactPixel(r, x + __builtin_ctz(lanes), aim.light);
        return;
    }
    v128_t words = wasm_i32x4_splat(0);
    std::uint32_t exact[4];
    unsigned exactLanes = 0;
    while (remaining) {
        const int first = __builtin_ctz(remaining);
        if (r.moon[x + first] != aim.light.index)
            aim.at(r.moon[x + first], moons, sun);
        const v128_t mine = wasm_v128_and(wasm_i32x4_eq(index, aim.index), covered);
        remaining &= ~wasm_i32x4_bitmask(mine);
        if (aim.light.q == 0)
            continue; // the sun at the moon's centre: unlit
        const Lit lit = lightBlock(r, x, depth, mine, aim);
        words = wasm_v128_bitselect(lit.words, words, mine);
        for (unsigned lanes = wasm_i32x4_bitmask(wasm_v128_and(lit.unsure, mine)); lanes;
             lanes &= lanes - 1) {
            const int k = __builtin_ctz(lanes);
            exact[k] = exactPixel(r, x + k, aim.light);
            exactLanes |= 1u << k;
        }
    }
    wasm_v128_store(out, words);
    for (; exactLanes; exactLanes &= exactLanes - 1)
        row[x + __builtin_ctz(exactLanes)] = exact[__builtin_ctz(exactLanes)];
}
} // namespace

void shadeRowSimd128(const RecordRow& record, int width, const Moons& moons,
                     const TOrvane::CVector3D& sun, std::uint32_t* row) {
    Aim aim;
    int x = 0;
    for (; x + 4 <= width; x += 4)
        shadeBlock(record, x, moons, aim, sun, row);
    for (; x < width; ++x)
        row[x] = shadePixel(record, x, moons, aim.light, sun);
}
} // namespace shading
