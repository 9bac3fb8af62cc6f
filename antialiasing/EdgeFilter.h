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
// edges on the way. `rewritten(x, cleared)` hears of each rewrite, and whether the pixel became
// background.
template <class Rewritten>
inline void smoothEdgesForward(const std::uint32_t* above, std::uint32_t* current,
                               const std::uint32_t* below, int first, int block, unsigned edges,
                               std::uint32_t background, const Rewritten& rewritten) {
    while (edges) {
        const int k = __builtin_ctz(edges);
        edges &= edges - 1;
        average(above, current, below, first + k);
        const bool cleared = current[first + k] == background;
        rewritten(first + k, cleared);
        if (cleared && k + 1 < block && current[first + k + 1] != background)
            edges |= 1u << (k + 1);
    }
}

// The same backward; gives back one bit per pixel of the block that became background.
inline unsigned smoothEdgesBackward(const std::uint32_t* above, std::uint32_t* current,
                                    const std::uint32_t* below, int first, unsigned edges,
                                    std::uint32_t background) {
    unsigned cleared = 0;
    while (edges) {
        const int k = 31 - __builtin_clz(edges);
        edges &= ~(1u << k);
        average(above, current, below, first + k);
        if (current[first + k] == background) {
            cleared |= 1u << k;
            if (k > 0 && current[first + k - 1] != background)
                edges |= 1u << (k - 1);
        }
    }
    return cleared;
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

// The backward row's blocks, numbered from the right as its loop meets them: block k covers the
// `block` pixels from width - 1 - block * (k + 1), and the pixels left of the last whole block are
// done one by one. A row's map holds one bit per block, 64 blocks a word.
constexpr int blockCount(int width, int block) {
    return width < 3 ? 0 : (width - 2) / block;
}
constexpr int mapWords(int width, int block) {
    return (blockCount(width, block) + 63) / 64;
}
constexpr int blockFirst(int width, int block, int k) {
    return width - 1 - block * (k + 1);
}

// Marks the backward row's block that holds column x, if a block does.
template <int block> inline void markBlock(std::uint64_t* map, int width, int x) {
    const int k = (width - 2 - x) / block;
    if (k < blockCount(width, block))
        map[k >> 6] |= std::uint64_t{1} << (k & 63);
}

// The loops of both passes, written once for every instruction set: blocks of `block` pixels,
// whose edges `edges(first)` finds (one bit per pixel, as the picture stands), then the pixels
// left over one by one. Each set's file instantiates them inside its own loops' functions, so
// that they are compiled for that set alone.
//
// The forward row also fills the backward pass's map of blocks to visit, when `map` is given:
// it clears the row's map and marks every block in which the backward pass can find an edge
// pixel, as the forward pass leaves the rows; `mapAbove`, when given, is the row above's map,
// which the row marks too. A pixel that the forward pass did not rewrite was no edge when the
// pass reached it: its neighbours above and to the left were as they stay, those to the right
// and below were not background. So it is an edge as the pass leaves it only if the pixel to its
// right or the one below it was rewritten into background, after it. The marks are then the
// blocks of the pixels rewritten, and those of the pixels left of and above a pixel that became
// background.
template <int block, class Edges>
__attribute__((always_inline)) inline void
forwardRowOf(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
             int width, std::uint32_t background, const Edges& edges, std::uint64_t* map,
             std::uint64_t* mapAbove) {
    if (map)
        for (int w = 0; w < mapWords(width, block); ++w)
            map[w] = 0;
    const auto rewritten = [&](int x, bool cleared) {
        if (!map)
            return;
        markBlock<block>(map, width, x);
        if (cleared) {
            markBlock<block>(map, width, x - 1);
            if (mapAbove)
                markBlock<block>(mapAbove, width, x);
        }
    };
    int x = 1;
    for (; x + block <= width - 1; x += block) {
        if (x + block + fetchAhead <= width)
            __builtin_prefetch(below + x + fetchAhead);
        if (const unsigned found = edges(above, current, below, x))
            smoothEdgesForward(above, current, below, x, block, found, background, rewritten);
    }
    for (; x < width - 1; ++x)
        if (isEdge(above, current, below, x, background)) {
            average(above, current, below, x);
            rewritten(x, current[x] == background);
        }
}

// The backward row visits the blocks whose bit `visit` sets (every block when it is null) and
// also the block left of one whose leftmost pixel became background: that pixel can make its
// left neighbour an edge. It gives back in `cleared` the blocks where a pixel became background,
// which can make an edge of the pixel above it in the row that the pass reaches next (unless
// `cleared` is null).
template <int block, class Edges>
__attribute__((always_inline)) inline void
backwardRowOf(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
              int width, std::uint32_t background, const Edges& edges, const std::uint64_t* visit,
              std::uint64_t* cleared) {
    const int count = blockCount(width, block);
    std::uint64_t carry = 0; // the next word's first block, reached by the pixel right of it
    for (int word = 0; word * 64 < count; ++word) {
        const int inWord = count - word * 64 < 64 ? count - word * 64 : 64;
        const std::uint64_t blocks =
            inWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1;
        std::uint64_t todo = ((visit ? visit[word] : ~std::uint64_t{0}) | carry) & blocks;
        std::uint64_t turned = 0;
        carry = 0;
        while (todo) {
            const int k = __builtin_ctzll(todo);
            todo &= todo - 1;
            const int first = blockFirst(width, block, word * 64 + k);
            if (!visit && first - fetchAhead >= 0)
                __builtin_prefetch(above + first - fetchAhead);
            const unsigned found = edges(above, current, below, first);
            if (!found)
                continue;
            const unsigned became =
                smoothEdgesBackward(above, current, below, first, found, background);
            if (!became)
                continue;
            turned |= std::uint64_t{1} << k;
            if (became & 1u) {
                if (k + 1 < 64)
                    todo |= (std::uint64_t{1} << (k + 1)) & blocks;
                else
                    carry = 1;
            }
        }
        if (cleared)
            cleared[word] = turned;
    }
    for (int x = width - 2 - count * block; x > 0; --x)
        smoothPixel(above, current, below, x, background);
}

void forwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background,
                        std::uint64_t* map, std::uint64_t* mapAbove);
void backwardRowBaseline(const std::uint32_t* above, std::uint32_t* current,
                         const std::uint32_t* below, int width, std::uint32_t background,
                         const std::uint64_t* visit, std::uint64_t* cleared);
void forwardRowAvx2(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                    int width, std::uint32_t background, std::uint64_t* map,
                    std::uint64_t* mapAbove);
void backwardRowAvx2(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                     int width, std::uint32_t background, const std::uint64_t* visit,
                     std::uint64_t* cleared);
void forwardRowSimd128(const std::uint32_t* above, std::uint32_t* current,
                       const std::uint32_t* below, int width, std::uint32_t background,
                       std::uint64_t* map, std::uint64_t* mapAbove);
void backwardRowSimd128(const std::uint32_t* above, std::uint32_t* current,
                        const std::uint32_t* below, int width, std::uint32_t background,
                        const std::uint64_t* visit, std::uint64_t* cleared);

// The row loops of one instruction set; the scene picks them with its other loops. `block` is
// the width of the blocks of the backward pass's map; a set without blocks has 0, fills no map
// and does every pixel of every row.
struct Rows {
    void (*forward)(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                    int width, std::uint32_t background, std::uint64_t* map,
                    std::uint64_t* mapAbove);
    void (*backward)(const std::uint32_t* above, std::uint32_t* current, const std::uint32_t* below,
                     int width, std::uint32_t background, const std::uint64_t* visit,
                     std::uint64_t* cleared);
    int block;
};

} // namespace edgefilter
