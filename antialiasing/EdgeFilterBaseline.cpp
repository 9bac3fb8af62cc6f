// The rows of the passes with SSE2, which every x86-64 processor has and the 32-bit build
// requires: blocks of four pixels.
#include <emmintrin.h>

#include "EdgeFilter.h"

namespace edgefilter {
namespace {
constexpr int block = 4;

// One bit per pixel first .. first + 3, set where the pixel is an edge as the picture stands.
unsigned edges(const std::uint32_t* above, const std::uint32_t* current, const std::uint32_t* below,
               int first, __m128i background) {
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
} // namespace

void forwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background) {
    const __m128i bg = _mm_set1_epi32(static_cast<int>(background));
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

void backwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                         const std::uint32_t* below, int width, std::uint32_t background) {
    const __m128i bg = _mm_set1_epi32(static_cast<int>(background));
    int x = width - 2;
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
} // namespace edgefilter
