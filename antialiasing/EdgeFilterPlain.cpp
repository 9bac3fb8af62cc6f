// The rows of the passes on processors other than x86: pixel by pixel, in the pass's order,
// which is the pass as defined. Such processors never run AVX2 (processorRuns says so), so the
// AVX2 names that the choice of loops refers to stand for these same loops.
#include "EdgeFilter.h"

namespace edgefilter {
void forwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background) {
    for (int x = 1; x < width - 1; ++x)
        smoothPixel(above, current, below, x, background);
}

void backwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                         const std::uint32_t* below, int width, std::uint32_t background) {
    for (int x = width - 2; x > 0; --x)
        smoothPixel(above, current, below, x, background);
}

void forwardRowAvx2(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                    int width, std::uint32_t background) {
    forwardRowBaseline(above, current, below, width, background);
}

void backwardRowAvx2(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                     int width, std::uint32_t background) {
    backwardRowBaseline(above, current, below, width, background);
}
} // namespace edgefilter
