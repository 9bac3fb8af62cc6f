#pragma once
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
