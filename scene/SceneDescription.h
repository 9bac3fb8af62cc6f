#pragma once
#include <cstdint>
#include <vector>

#include "TOrvane.h"

// A scene as given rather than laid out at random: the picture's size, the sun flag and the
// moons in drawing order. The renderer reads and writes it as JSON; tests build scenes from it.
struct SceneDescription {
    int width = 0;
    int height = 0;
    bool showSun = true;
    std::vector<TOrvane::COrvane> moons;
};

// A scene laid out at random from a seed of its own, as a program's is from the clock, but with
// no settings file: the moon count and the sun flag are given. Its layouts draw from a generator
// of the scene's own, the same stream as the process's seeded with `seed`, so that a seed gives
// the moons it always gave, and nobody else's numbers move.
struct SeededScene {
    std::int32_t moonCount = Settings::defaultMoonCount;
    bool showSun = true;
    std::uint64_t seed = 0;
};
