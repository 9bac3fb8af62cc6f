// The rows of the passes on processors other than x86: pixel by pixel, in the pass's order,
// which is the pass as defined.
#include "EdgeFilter.h"

namespace edgefilter {
// Without blocks there is no map: every row of the backward pass is done whole.
void forwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background,
                        std::uint64_t*, std::uint64_t*) {
    for (int x = 1; x < width - 1; ++x)
        smoothPixel(above, current, below, x, background);
}

void backwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                         const std::uint32_t* below, int width, std::uint32_t background,
                         const std::uint64_t*, std::uint64_t*) {
    for (int x = width - 2; x > 0; --x)
        smoothPixel(above, current, below, x, background);
}
} // namespace edgefilter
