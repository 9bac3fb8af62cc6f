// Feeds arbitrary bytes to the scene reader: it must refuse them with a SceneFileError or give a
// scene within every limit, which reads back the same from its own dump.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/RenderOptions.h"
#include "tools/SceneFile.h"

namespace {
bool withinLimits(const SceneDescription& scene) {
    if (scene.width < 1 || scene.height < 1 || scene.width > largestPictureSide ||
        scene.height > largestPictureSide || std::int64_t{scene.width} * scene.height > largestPictureArea ||
        scene.moons.size() > static_cast<std::size_t>(TOrvane::maximumMoonCount))
        return false;
    for (const auto& moon : scene.moons)
        if (moon.colour < 0 || moon.colour > 0xFFFFFF || moon.radius < 0 || moon.radius > 10000 ||
            moon.centre.x < -scene.width || moon.centre.x > 2 * scene.width ||
            moon.centre.y < -scene.height || moon.centre.y > 2 * scene.height ||
            moon.centre.z < -1000 || moon.centre.z > 1000)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SceneDescription scene;
    try {
        scene = parseScene(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const SceneFileError&) {
        return 0;
    }
    if (!withinLimits(scene))
        std::abort();
    const std::string dump = sceneToJson(scene);
    if (sceneToJson(parseScene(dump)) != dump)
        std::abort();
    return 0;
}
