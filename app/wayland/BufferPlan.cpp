#include "BufferPlan.h"

#include <cmath>

namespace {
// How far the mode's two sides may disagree on the scale (logical sizes are rounded to whole
// pixels) for the surface still to count as covering the whole output.
constexpr double scaleAgreement = 0.01;

// A side times the scale in 120ths, rounded halfway away from zero as the fractional-scale
// protocol asks.
int scaled120(int side, int scale120) {
    return (side * scale120 + 60) / 120;
}
} // namespace

std::pair<int, int> turnedModeSize(const OutputFacts& output) {
    const bool quarterTurned = output.transform % 2 == 1; // 90, 270, flipped 90, flipped 270
    return quarterTurned ? std::pair{output.modeHeight, output.modeWidth}
                         : std::pair{output.modeWidth, output.modeHeight};
}

BufferPlan planBuffer(int logicalWidth, int logicalHeight, const OutputFacts& output,
                      bool haveViewporter) {
    const int scale = output.scale > 0 ? output.scale : 1;
    const BufferPlan wholeScale{logicalWidth * scale, logicalHeight * scale, scale, false};
    if (!haveViewporter || logicalWidth <= 0 || logicalHeight <= 0)
        return wholeScale;
    // A whole-number scale needs no viewport: the buffer is drawn as before.
    const auto viewed = [&](int width, int height) {
        const bool same = width == wholeScale.width && height == wholeScale.height;
        return same ? wholeScale : BufferPlan{width, height, 1, true};
    };
    if (output.preferredScale120 > 0)
        return viewed(scaled120(logicalWidth, output.preferredScale120),
                      scaled120(logicalHeight, output.preferredScale120));
    const auto [width, height] = turnedModeSize(output);
    if (width <= 0 || height <= 0)
        return wholeScale;
    // The mode fits only a surface as large as the output: both sides at one scale, and that
    // scale no more than the whole-number one, which is the true scale rounded up. (A window
    // that the compositor made smaller than the output keeps the whole-number scale.)
    const double across = static_cast<double>(width) / logicalWidth;
    const double down = static_cast<double>(height) / logicalHeight;
    const bool oneScale = std::abs(across - down) <= scaleAgreement * across;
    if (!oneScale || across > scale * (1 + scaleAgreement))
        return wholeScale;
    return viewed(width, height);
}
