#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "../scene/TOrvane.h"

// A scene as JSON, which the renderer reads with --scene and writes with --dump-scene:
//   {"width": 640, "height": 480, "showSun": true,
//    "moons": [{"colour": 16711680, "radius": 30, "centre": [100, 80, -40]}]}
struct SceneDescription {
    int width = 0;
    int height = 0;
    bool showSun = true;
    std::vector<TOrvane::COrvane> moons;
};

// Content that is not a valid scene; the message gives the place in the file.
struct SceneFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses and checks a scene. Besides the picture limits, every value must keep the scene's
// 32-bit arithmetic exact: radius 0 to 10000, centre x from -width to 2 x width, y from
// -height to 2 x height, z from -1000 to 1000, colour 0 to 0xFFFFFF.
SceneDescription parseScene(const std::string& text);

std::string sceneToJson(const SceneDescription& scene);

SceneDescription describeScene(const TOrvane& scene);
