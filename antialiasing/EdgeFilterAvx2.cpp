// The rows of the passes in AVX2, for processors that have it (chosen at run time): blocks of
// eight pixels.
#include <immintrin.h>

#include "EdgeFilter.h"

namespace edgefilter {
namespace {
#define WIDE __attribute__((target("avx2")))

WIDE inline __m256i load(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One bit per pixel first .. first + 7, set where the pixel is an edge as the picture stands.
struct Edges {
    __m256i background;

    WIDE unsigned operator()(const std::uint32_t* above, const std::uint32_t* current,
                             const std::uint32_t* below, int first) const {
        const __m256i touchesBackground = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi32(load(above + first), background),
                            _mm256_cmpeq_epi32(load(below + first), background)),
            _mm256_or_si256(_mm256_cmpeq_epi32(load(current + first - 1), background),
                            _mm256_cmpeq_epi32(load(current + first + 1), background)));
        const __m256i isBackground = _mm256_cmpeq_epi32(load(current + first), background);
        return static_cast<unsigned>(_mm256_movemask_ps(
            _mm256_castsi256_ps(_mm256_andnot_si256(isBackground, touchesBackground))));
    }
};
} // namespace

WIDE void forwardRowAvx2(const std::uint32_t* above, std::uint32_t* current,
                         const std::uint32_t* below, int width, std::uint32_t background,
                         std::uint64_t* map, std::uint64_t* mapAbove) {
    forwardRowOf<8>(above, current, below, width, background,
                    Edges{_mm256_set1_epi32(static_cast<int>(background))}, map, mapAbove);
}

WIDE void backwardRowAvx2(const std::uint32_t* above, std::uint32_t* current,
                          const std::uint32_t* below, int width, std::uint32_t background,
                          const std::uint64_t* visit, std::uint64_t* cleared) {
    backwardRowOf<8>(above, current, below, width, background,
                     Edges{_mm256_set1_epi32(static_cast<int>(background))}, visit, cleared);
}
#undef WIDE
} // namespace edgefilter
