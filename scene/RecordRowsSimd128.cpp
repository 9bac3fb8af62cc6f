// The depth test of a rebuild in WebAssembly's 128-bit SIMD, four columns at a time.
//
// Each column's dz is the exact integer root, by the same argument as the AVX2 loop's
// (RecordRowsAvx2.cpp): a single-precision root, truncated, is exact for arguments below 2^23
// and off by at most one above, where one integer correction either way makes it exact.
#include <wasm_simd128.h>

#include "RecordRows.h"

namespace rebuild {
namespace {
// The largest integer whose square does not exceed t, lane by lane (0 <= t < 2^31).
v128_t integerRoots(v128_t t) {
    v128_t root = wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_sqrt(wasm_f32x4_convert_i32x4(t)));
    const v128_t next = wasm_i32x4_add(root, wasm_i32x4_splat(1));
    // root + 1 where (root + 1)^2 <= t; then root - 1 where root^2 > t (the masks are -1).
    root = wasm_i32x4_sub(root, wasm_i32x4_le(wasm_i32x4_mul(next, next), t));
    return wasm_i32x4_add(root, wasm_i32x4_gt(wasm_i32x4_mul(root, root), t));
}

// The four columns from x: where the moon's depth there beats the stored one, it takes the
// pixel. `moonDepth` are the moon's depths at those columns; `index` the moon's, in 16-bit lanes.
void depthTest(std::int32_t* depth, std::uint16_t* winner, std::int32_t x, v128_t moonDepth,
               v128_t index) {
    const v128_t old = wasm_v128_load(depth + x);
    const v128_t wins = wasm_i32x4_gt(moonDepth, old);
    if (!wasm_v128_any_true(wins))
        return;
    wasm_v128_store(depth + x, wasm_v128_bitselect(moonDepth, old, wins));
    // The four 32-bit masks as four 16-bit ones, in the low half.
    const v128_t wins16 = wasm_i16x8_narrow_i32x4(wins, wins);
    const v128_t owners = wasm_v128_load64_zero(winner + x);
    wasm_v128_store64_lane(winner + x, wasm_v128_bitselect(index, owners, wins16), 0);
}
} // namespace

void drawRowSimd128(const MoonRow& row, std::int32_t* depth, std::uint16_t* winner) {
    const v128_t columns = wasm_i32x4_make(0, 1, 2, 3);
    const v128_t s = wasm_i32x4_splat(row.s), cz = wasm_i32x4_splat(row.cz);
    const v128_t index = wasm_i16x8_splat(static_cast<short>(row.index));
    std::int32_t x = row.xFrom;
    if (row.s < exactSingleRoots) {
        // t = s - dx^2 column by column, stepped four columns on: t - 8 dx - 16.
        v128_t dx = wasm_i32x4_add(wasm_i32x4_splat(x - row.cx), columns);
        v128_t t = wasm_i32x4_sub(s, wasm_i32x4_mul(dx, dx));
        const v128_t sixteen = wasm_i32x4_splat(16), four = wasm_i32x4_splat(4);
        for (; x + 4 <= row.xTo; x += 4) {
            const v128_t root =
                wasm_i32x4_trunc_sat_f32x4(wasm_f32x4_sqrt(wasm_f32x4_convert_i32x4(t)));
            depthTest(depth, winner, x, wasm_i32x4_add(cz, root), index);
            t = wasm_i32x4_sub(t, wasm_i32x4_add(wasm_i32x4_shl(dx, 3), sixteen));
            dx = wasm_i32x4_add(dx, four);
        }
    } else {
        for (; x + 4 <= row.xTo; x += 4) {
            const v128_t dx = wasm_i32x4_add(wasm_i32x4_splat(x - row.cx), columns);
            const v128_t moonDepth =
                wasm_i32x4_add(cz, integerRoots(wasm_i32x4_sub(s, wasm_i32x4_mul(dx, dx))));
            depthTest(depth, winner, x, moonDepth, index);
        }
    }
    if (x < row.xTo)
        drawRowBaseline({x, row.xTo, row.cx, row.s, row.cz, row.index}, depth, winner);
}
} // namespace rebuild
