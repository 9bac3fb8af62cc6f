#include "TOrvane.h"

#include <cstddef>

#include "../platform/Random.h"
#include "RowKernels.h"
#include "SineCosine.h"

double sunAngle = 0.0;

namespace {
constexpr double sunStep = 0.05;      // radians per frame
constexpr double sunDepthSwing = 500; // the sun's depth runs from -500 to 500
constexpr int sunEdgeMargin = 10;     // the sun turns this many pixels short of each edge
} // namespace

TOrvane::TOrvane(ImageControl* image, Platform& platform)
    : image(image), platform(platform), kernels(rowKernelsFor(platform.instructionSet())),
      workers(platform.processorCount()) {
    findSettingsPath();
    loadSettings();
    Randomize();
    antiAliasing = std::make_unique<TAntiAliasing>(image, 0, workers, platform.instructionSet());
    layoutMoons();
}

TOrvane::~TOrvane() = default;

void TOrvane::step() {
    const double hw = width / 2;
    sunPosition.z = static_cast<std::int32_t>(sine(sunAngle) * sunDepthSwing);
    sunPosition.x = static_cast<std::int32_t>(hw + cosine(sunAngle) * (hw - sunEdgeMargin));
    sunPosition.y = height / 2;
    sunAngle += sunStep;

    // Each band's rows are smoothed while still in the processor's caches, just after they are
    // shaded: the same picture as shading it all and then smoothing it. The shading clears the
    // picture as it goes: every pixel is written once.
    antiAliasing->drawAndSmooth([this](int y, std::uint32_t* row) { shadeRow(y, row); });
    if (showSun)
        drawSun();
}
