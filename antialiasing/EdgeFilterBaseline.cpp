// The rows of the passes with SSE2, which every x86-64 processor has and the 32-bit build
// requires: blocks of four pixels.
#include <emmintrin.h>

#include "EdgeFilter.h"

namespace edgefilter {
namespace {
// One bit per pixel first .. first + 3, set where the pixel is an edge as the picture stands.
struct Edges {
    __m128i background;

    unsigned operator()(const std::uint32_t* above, const std::uint32_t* current,
                        const std::uint32_t* below, int first) const {
        const auto load = [](const std::uint32_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i touchesBackground =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(load(above + first), background),
                                      _mm_cmpeq_epi32(load(below + first), background)),
                         _mm_or_si128(_mm_cmpeq_epi32(load(current + first - 1), background),
                                      _mm_cmpeq_epi32(load(current + first + 1), background)));
        const __m128i isBackground = _mm_cmpeq_epi32(load(current + first), background);
        return static_cast<unsigned>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(isBackground, touchesBackground))));
    }
};
} // namespace

void forwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background,
                        std::uint64_t* map, std::uint64_t* mapAbove) {
    forwardRowOf<4>(above, current, below, width, background,
                    Edges{_mm_set1_epi32(static_cast<int>(background))}, map, mapAbove);
}

void backwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                         const std::uint32_t* below, int width, std::uint32_t background,
                         const std::uint64_t* visit, std::uint64_t* cleared) {
    backwardRowOf<4>(above, current, below, width, background,
                     Edges{_mm_set1_epi32(static_cast<int>(background))}, visit, cleared);
}
} // namespace edgefilter
