/*
 * Builds a scene in one of three ways and moves its two settings to and from the store. Each
 * constructor sets the moon count before the moons are placed, then ends with the per-pixel record
 * ready for frames to light.
 */
#include "TOrvane.h"

#include "../platform/arithmetic/Random.h"
#include "RowKernels.h"
#include "SceneDescription.h"

TOrvane::TOrvane(ImageControl* image, Processors& processors, SettingsStore& settings,
                 SunOrbit& sun)
    : image(image), sun(sun), settings(&settings), random(&processRandom()),
      kernels(rowKernelsFor(processors.instructionSet())), workers(processors.workers()) {
    loadSettings();
    Randomize();
    antiAliasing = std::make_unique<TAntiAliasing>(image, 0, workers, kernels.smoothing);
    layoutMoons();
}

TOrvane::TOrvane(ImageControl* image, Processors& processors, const SceneDescription& description,
                 SunOrbit& sun)
    : showSun(description.showSun), image(image), sun(sun), random(&processRandom()),
      kernels(rowKernelsFor(processors.instructionSet())), workers(processors.workers()) {
    setMoonCount(static_cast<std::int32_t>(description.moons.size()));
    // Bounded by the moons made, not those described: the count is held to maximumMoonCount, so a
    // longer list loses its tail.
    for (std::size_t i = 0; i < moons.size(); ++i)
        *moons[i] = description.moons[i];
    antiAliasing = std::make_unique<TAntiAliasing>(image, 0, workers, kernels.smoothing);
    // A layout without the random places: the picture sized, the sun in the middle, the record.
    sizePicture();
    // Needs the size that sizePicture has just set; a 5 by 4 picture puts the sun at (2, 2).
    sunPosition = {width / 2, height / 2, 0};
    buildBuffers();
}

// random takes its pointer from ownRandom, so the class must keep declaring ownRandom first:
// members are initialised in declaration order.
TOrvane::TOrvane(ImageControl* image, Processors& processors, const SeededScene& description,
                 SunOrbit& sun)
    : showSun(description.showSun), image(image), sun(sun),
      ownRandom(std::make_unique<RandomGenerator>(description.seed)), random(ownRandom.get()),
      kernels(rowKernelsFor(processors.instructionSet())), workers(processors.workers()) {
    setMoonCount(description.moonCount);
    antiAliasing = std::make_unique<TAntiAliasing>(image, 0, workers, kernels.smoothing);
    layoutMoons();
}

// Defined here because destroying ownRandom needs the complete RandomGenerator, which the header
// only declares.
TOrvane::~TOrvane() = default;

void TOrvane::loadSettings() {
    const Settings loaded = settings ? settings->load() : Settings{};
    showSun = loaded.showSun;
    setMoonCount(loaded.moonCount);
}

void TOrvane::saveSettings() {
    if (settings)
        settings->save({getMoonCount(), showSun});
}
