#pragma once
// The smoothing of one row, shared by the passes' loops of every instruction set.
#include <cstdint>


namespace edgefilter {

// A pixel that is not background and has background above, left, right or below it.
inline bool isEdge(const std::uint32_t* above, const std::uint32_t* current,
                   const std::uint32_t* below, int x, std::uint32_t background) {
    return current[x] != background && (above[x] == background || current[x - 1] == background ||
                                        current[x + 1] == background || below[x] == background);
}

// Replaces the pixel by the average of its four direct neighbours, channel by channel, rounded
// down. The pixel's own colour takes no part.
inline void average(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                    int x) {
    const std::uint32_t n[4] = {above[x], current[x - 1], current[x + 1], below[x]};
    std::uint32_t red = 0, green = 0, blue = 0;
    for (std::uint32_t word : n) {
        red += (word >> 16) & 0xFF;
        green += (word >> 8) & 0xFF;
        blue += word & 0xFF;
    }
    current[x] = (red >> 2) << 16 | (green >> 2) << 8 | (blue >> 2);
}

// Rewrites the edge pixels of the block whose first column is `first`, `edges` one bit per
// pixel from there, in the pass's order (forward: left to right), adding those that become
// edges on the way.
inline void smoothEdgesForward(const std::uint32_t* above, std::uint32_t* current,
                               const std::uint32_t* below, int first, int block, unsigned edges,
                               std::uint32_t background) {
    while (edges) {
        const int k = __builtin_ctz(edges);
        edges &= edges - 1;
        average(above, current, below, first + k);
        if (current[first + k] == background && k + 1 < block &&
            current[first + k + 1] != background)
            edges |= 1u << (k + 1);
    }
}

inline void smoothEdgesBackward(const std::uint32_t* above, std::uint32_t* current,
                                const std::uint32_t* below, int first, unsigned edges,
                                std::uint32_t background) {
    while (edges) {
        const int k = 31 - __builtin_clz(edges);
        edges &= ~(1u << k);
        average(above, current, below, first + k);
        if (current[first + k] == background && k > 0 && current[first + k - 1] != background)
            edges |= 1u << (k - 1);
    }
}

inline void smoothPixel(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int x, std::uint32_t background) {
    if (isEdge(above, current, below, x, background))
        average(above, current, below, x);
}

// One row of a pass, in place: `current` is the row, `above` and `below` its neighbours as the
// band sees them, `width` the picture's width. The forward row goes left to right over columns
// 1 to width - 2, the backward row right to left. The loops differ only in speed.
//
// They find the edge pixels of a block of pixels at once, as the picture stands, and rewrite
// only those, in the pass's order. That is exact although the pass works in place: a rewritten
// pixel is never background before, so its neighbour along the row can only become an edge by
// it, and only when the new value is background; then that neighbour joins the block's edges
// (or, past the block, the next block's test sees it). A rewrite reads the neighbours as the
// pass has left them, as the pixel by pixel pass would.
//
// The row that a pass reaches next (below in the forward pass, above in the backward one) comes
// from memory; the loops ask for it `fetchAhead` pixels ahead of where they read it.
constexpr int fetchAhead = 256;

// The loops of both passes, written once for every instruction set: blocks of `block` pixels,
// whose edges `edges(first)` finds (one bit per pixel, as the picture stands), then the pixels
// left over one by one. Each set's file instantiates them inside its own loops' functions, so
// that they are compiled for that set alone.
template <int block, class Edges>
__attribute__((always_inline)) inline void forwardRowOf(const std::uint32_t* above,
                                                        std::uint32_t* current,
                                                        const std::uint32_t* below, int width,
                                                        std::uint32_t background,
                                                        const Edges& edges) {
    int x = 1;
    for (; x + block <= width - 1; x += block) {
        if (x + block + fetchAhead <= width)
            __builtin_prefetch(below + x + fetchAhead);
        if (const unsigned found = edges(above, current, below, x))
            smoothEdgesForward(above, current, below, x, block, found, background);
    }
    for (; x < width - 1; ++x)
        smoothPixel(above, current, below, x, background);
}

template <int block, class Edges>
__attribute__((always_inline)) inline void backwardRowOf(const std::uint32_t* above,
                                                         std::uint32_t* current,
                                                         const std::uint32_t* below, int width,
                                                         std::uint32_t background,
                                                         const Edges& edges) {
    int x = width - 2; // the block's rightmost pixel
    for (; x - block + 1 >= 1; x -= block) {
        const int first = x - block + 1;
        if (first - fetchAhead >= 0)
            __builtin_prefetch(above + first - fetchAhead);
        if (const unsigned found = edges(above, current, below, first))
            smoothEdgesBackward(above, current, below, first, found, background);
    }
    for (; x > 0; --x)
        smoothPixel(above, current, below, x, background);
}

void forwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background);
void backwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                         const std::uint32_t* below, int width, std::uint32_t background);
void forwardRowAvx2(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                    int width, std::uint32_t background);
void backwardRowAvx2(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                     int width, std::uint32_t background);
void forwardRowSimd128(const std::uint32_t* above, std::uint32_t* current,
                       const std::uint32_t* below, int width, std::uint32_t background);
void backwardRowSimd128(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background);

// The pair of row loops of one instruction set; the scene picks them with its other loops.
struct Rows {
    void (*forward)(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                    int width, std::uint32_t background);
    void (*backward)(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                     int width, std::uint32_t background);
};

} // namespace edgefilter
