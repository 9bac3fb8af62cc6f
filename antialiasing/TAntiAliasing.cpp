#include "TAntiAliasing.h"

#include "Bands.h"

#include <emmintrin.h>

#include <algorithm>
#include <memory>

TAntiAliasing::TAntiAliasing(ImageControl* image, std::int32_t background, int threadCount)
    : threadCount(std::max(threadCount, 1)), background(background), image(image) {}

int TAntiAliasing::bandStart(int band, int height) const {
    return bandBound(band, height - 2, threadCount); // the interior rows 1 to height - 2
}

void TAntiAliasing::smooth() {
    const int width = image->pictureWidth();
    const int height = image->pictureHeight();
    if (width >= 3 && height >= 3) {
        // One worker per band; all of pass 1 is joined before pass 2 begins.
        std::vector<std::unique_ptr<TThread>> workers(threadCount);
        freezeBandNeighbours(width, height);
        for (int i = 0; i < threadCount; ++i)
            workers[i] = TThread::Create<CThread1>(this, bandStart(i, height) + 1,
                                                   bandStart(i + 1, height) + 1);
        for (auto& worker : workers) {
            worker->WaitFor();
            worker.reset();
        }
        freezeBandNeighbours(width, height);
        for (int i = 0; i < threadCount; ++i)
            workers[i] =
                TThread::Create<CThread2>(this, bandStart(i, height), bandStart(i + 1, height));
        for (auto& worker : workers) {
            worker->WaitFor();
            worker.reset();
        }
        frozen.clear();
    }
    image->invalidate();
}

void TAntiAliasing::freezeBandNeighbours(int width, int height) {
    std::vector<int> rows;
    for (int i = 0; i < threadCount; ++i) {
        const int lo = bandStart(i, height), hi = bandStart(i + 1, height);
        if (lo < hi) {
            rows.push_back(lo);     // the row above the band
            rows.push_back(hi + 1); // the row below it
        }
    }
    frozenPixels.resize(rows.size() * static_cast<std::size_t>(width));
    frozen.assign(height, nullptr);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::uint32_t* copy = frozenPixels.data() + k * width;
        const std::uint32_t* live = image->scanLine(rows[k]);
        std::copy(live, live + width, copy);
        frozen[rows[k]] = copy;
    }
}

const std::uint32_t* TAntiAliasing::neighbourRow(int y, int first, int last) {
    if ((y < first || y > last) && !frozen.empty() && frozen[y])
        return frozen[y];
    return image->scanLine(y);
}

bool TAntiAliasing::isEdge(const std::uint32_t* above, const std::uint32_t* current,
                           const std::uint32_t* below, int x) const {
    const auto bg = static_cast<std::uint32_t>(background);
    return current[x] != bg &&
           (above[x] == bg || current[x - 1] == bg || current[x + 1] == bg || below[x] == bg);
}

void TAntiAliasing::average(const std::uint32_t* above, std::uint32_t* current,
                            const std::uint32_t* below, int x) const {
    const std::uint32_t n[4] = {above[x], current[x - 1], current[x + 1], below[x]};
    std::uint32_t red = 0, green = 0, blue = 0;
    for (std::uint32_t word : n) {
        red += (word >> 16) & 0xFF;
        green += (word >> 8) & 0xFF;
        blue += word & 0xFF;
    }
    current[x] = (red >> 2) << 16 | (green >> 2) << 8 | (blue >> 2);
}

namespace {
constexpr int block = 4; // pixels tested at once

// True when none of the pixels first .. first + 3 is an edge pixel as the picture stands. Most
// of a picture is plain background or the inside of a moon, so most blocks are passed over with
// one test. A block that holds an edge goes pixel by pixel, in the pass's order, so that each
// pixel still sees its neighbours as the in-place pass has left them; a block without one
// changes nothing, so the next block's test sees what the pass would.
bool quietBlock(const std::uint32_t* above, const std::uint32_t* current,
                const std::uint32_t* below, int first, __m128i background) {
    const auto load = [](const std::uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i touchesBackground =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(load(above + first), background),
                                  _mm_cmpeq_epi32(load(below + first), background)),
                     _mm_or_si128(_mm_cmpeq_epi32(load(current + first - 1), background),
                                  _mm_cmpeq_epi32(load(current + first + 1), background)));
    const __m128i isBackground = _mm_cmpeq_epi32(load(current + first), background);
    return _mm_movemask_epi8(_mm_andnot_si128(isBackground, touchesBackground)) == 0;
}
} // namespace

void TAntiAliasing::forwardPass(std::int32_t rowFrom, std::int32_t rowTo) {
    const int width = image->pictureWidth();
    const __m128i bg = _mm_set1_epi32(background);
    for (int y = rowFrom; y < rowTo; ++y) {
        const std::uint32_t* above = neighbourRow(y - 1, rowFrom, rowTo - 1);
        std::uint32_t* current = image->scanLine(y);
        const std::uint32_t* below = neighbourRow(y + 1, rowFrom, rowTo - 1);
        int x = 1;
        for (; x + block <= width - 1; x += block)
            if (!quietBlock(above, current, below, x, bg))
                for (int k = x; k < x + block; ++k)
                    if (isEdge(above, current, below, k))
                        average(above, current, below, k);
        for (; x < width - 1; ++x)
            if (isEdge(above, current, below, x))
                average(above, current, below, x);
    }
}

void TAntiAliasing::backwardPass(std::int32_t rowFrom, std::int32_t rowTo) {
    const int width = image->pictureWidth();
    const __m128i bg = _mm_set1_epi32(background);
    for (int y = rowTo; y > rowFrom; --y) {
        const std::uint32_t* above = neighbourRow(y - 1, rowFrom + 1, rowTo);
        std::uint32_t* current = image->scanLine(y);
        const std::uint32_t* below = neighbourRow(y + 1, rowFrom + 1, rowTo);
        int x = width - 2;
        for (; x - block + 1 >= 1; x -= block)
            if (!quietBlock(above, current, below, x - block + 1, bg))
                for (int k = x; k > x - block; --k)
                    if (isEdge(above, current, below, k))
                        average(above, current, below, k);
        for (; x > 0; --x)
            if (isEdge(above, current, below, x))
                average(above, current, below, x);
    }
}
