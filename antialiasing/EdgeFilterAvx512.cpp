// The rows of the passes in AVX-512, for processors that have it (chosen at run time): blocks of
// sixteen pixels, their edges found as lane masks.
// GCC 12's AVX-512 intrinsics start their results from a deliberately undefined vector, which
// its own flow analysis then reports as maybe uninitialized wherever they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include "EdgeFilter.h"

namespace edgefilter {
namespace {
#define WIDE __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))

WIDE inline __m512i load(const std::uint32_t* p) {
    return _mm512_loadu_si512(p);
}

// One bit per pixel first .. first + 15, set where the pixel is an edge as the picture stands.
struct Edges {
    __m512i background;

    WIDE unsigned operator()(const std::uint32_t* above, const std::uint32_t* current,
                             const std::uint32_t* below, int first) const {
        const __mmask16 touchesBackground =
            _mm512_cmpeq_epi32_mask(load(above + first), background) |
            _mm512_cmpeq_epi32_mask(load(below + first), background) |
            _mm512_cmpeq_epi32_mask(load(current + first - 1), background) |
            _mm512_cmpeq_epi32_mask(load(current + first + 1), background);
        return _mm512_mask_cmpneq_epi32_mask(touchesBackground, load(current + first), background);
    }
};
} // namespace

WIDE void forwardRowAvx512(const std::uint32_t* above, std::uint32_t* current,
                           const std::uint32_t* below, int width, std::uint32_t background) {
    forwardRowOf<16>(above, current, below, width, background,
                     Edges{_mm512_set1_epi32(static_cast<int>(background))});
}

WIDE void backwardRowAvx512(const std::uint32_t* above, std::uint32_t* current,
                            const std::uint32_t* below, int width, std::uint32_t background) {
    backwardRowOf<16>(above, current, below, width, background,
                      Edges{_mm512_set1_epi32(static_cast<int>(background))});
}
#undef WIDE
} // namespace edgefilter
