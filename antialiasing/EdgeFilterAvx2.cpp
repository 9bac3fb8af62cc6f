// The rows of the passes in AVX2, for processors that have it (chosen at run time): blocks of
// eight pixels.
#include <immintrin.h>

#include "EdgeFilter.h"

namespace edgefilter {
namespace {
#define WIDE __attribute__((target("avx2")))
constexpr int block = 8;

WIDE inline __m256i load(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One bit per pixel first .. first + 7, set where the pixel is an edge as the picture stands.
WIDE inline unsigned edges(const std::uint32_t* above, const std::uint32_t* current,
                           const std::uint32_t* below, int first, __m256i background) {
    const __m256i touchesBackground =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(load(above + first), background),
                                        _mm256_cmpeq_epi32(load(below + first), background)),
                        _mm256_or_si256(_mm256_cmpeq_epi32(load(current + first - 1), background),
                                        _mm256_cmpeq_epi32(load(current + first + 1), background)));
    const __m256i isBackground = _mm256_cmpeq_epi32(load(current + first), background);
    return static_cast<unsigned>(_mm256_movemask_ps(
        _mm256_castsi256_ps(_mm256_andnot_si256(isBackground, touchesBackground))));
}
} // namespace

WIDE void forwardRowAvx2(const std::uint32_t* above, std::uint32_t* current,
                         const std::uint32_t* below, int width, std::uint32_t background) {
    const __m256i bg = _mm256_set1_epi32(static_cast<int>(background));
    int x = 1;
    for (; x + block <= width - 1; x += block) {
        if (x + block + fetchAhead <= width)
            __builtin_prefetch(below + x + fetchAhead);
        if (const unsigned found = edges(above, current, below, x, bg))
            smoothEdgesForward(above, current, below, x, block, found, background);
    }
    for (; x < width - 1; ++x)
        smoothPixel(above, current, below, x, background);
}

WIDE void backwardRowAvx2(const std::uint32_t* above, std::uint32_t* current,
                          const std::uint32_t* below, int width, std::uint32_t background) {
    const __m256i bg = _mm256_set1_epi32(static_cast<int>(background));
    int x = width - 2; // the block's rightmost pixel
    for (; x - block + 1 >= 1; x -= block) {
        const int first = x - block + 1;
        if (first - fetchAhead >= 0)
            __builtin_prefetch(above + first - fetchAhead);
        if (const unsigned found = edges(above, current, below, first, bg))
            smoothEdgesBackward(above, current, below, first, found, background);
    }
    for (; x > 0; --x)
        smoothPixel(above, current, below, x, background);
}
#undef WIDE
} // namespace edgefilter
