// The rows of the passes in WebAssembly's 128-bit SIMD: blocks of eight pixels.
#include <wasm_simd128.h>

#include "EdgeFilter.h"

namespace edgefilter {
namespace {
// One bit per pixel first .. first + 7, set where the pixel is an edge as the picture stands:
// two vectors of four, since a block with no edge, the common one, costs one test either way.
struct Edges {
    v128_t background;

    unsigned fourAt(const std::uint32_t* above, const std::uint32_t* current,
                    const std::uint32_t* below, int first) const {
        const auto is = [this](const std::uint32_t* p) {
            return wasm_i32x4_eq(wasm_v128_load(p), background);
        };
        const v128_t touchesBackground =
            wasm_v128_or(wasm_v128_or(is(above + first), is(below + first)),
                         wasm_v128_or(is(current + first - 1), is(current + first + 1)));
        return wasm_i32x4_bitmask(wasm_v128_andnot(touchesBackground, is(current + first)));
    }

    unsigned operator()(const std::uint32_t* above, const std::uint32_t* current,
                        const std::uint32_t* below, int first) const {
        return fourAt(above, current, below, first) | fourAt(above, current, below, first + 4) << 4;
    }
};
} // namespace

void forwardRowSimd128(const std::uint32_t* above, std::uint32_t* current,
                       const std::uint32_t* below, int width, std::uint32_t background,
                       std::uint64_t* map, std::uint64_t* mapAbove) {
    forwardRowOf<8>(above, current, below, width, background,
                    Edges{wasm_i32x4_splat(static_cast<int>(background))}, map, mapAbove);
}

void backwardRowSimd128(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background,
                        const std::uint64_t* visit, std::uint64_t* cleared) {
    backwardRowOf<8>(above, current, below, width, background,
                     Edges{wasm_i32x4_splat(static_cast<int>(background))}, visit, cleared);
}
} // namespace edgefilter
