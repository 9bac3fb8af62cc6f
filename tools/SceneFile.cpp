#include "SceneFile.h"

#include <nlohmann/json.hpp>

#include "RenderOptions.h"

using nlohmann::json;

namespace {
constexpr int maximumRadius = 10000;
constexpr int maximumDepth = 1000;

int integerAt(const json& object, const std::string& key, const std::string& where, long long low,
              long long high) {
    const auto found = object.find(key);
    if (found == object.end())
        throw SceneFileError(where + ": \"" + key + "\" is missing");
    if (!found->is_number_integer() || found->get<long long>() < low ||
        found->get<long long>() > high)
        throw SceneFileError(where + "." + key + ": expected a whole number from " +
                             std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(found->get<long long>());
}

int integerIn(const json& value, const std::string& where, long long low, long long high) {
    if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
        throw SceneFileError(where + ": expected a whole number from " + std::to_string(low) +
                             " to " + std::to_string(high));
    return static_cast<int>(value.get<long long>());
}
} // namespace

SceneDescription parseScene(const std::string& text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& error) {
        throw SceneFileError(error.what());
    }
    if (!root.is_object())
        throw SceneFileError("the scene must be a JSON object");

    SceneDescription scene;
    scene.width = integerAt(root, "width", "scene", 1, maximumSide);
    scene.height = integerAt(root, "height", "scene", 1, maximumSide);
    try {
        checkPictureSize(scene.width, scene.height, "scene");
    } catch (const UsageError& error) {
        throw SceneFileError(error.what());
    }
    if (const auto sun = root.find("showSun"); sun != root.end()) {
        if (!sun->is_boolean())
            throw SceneFileError("scene.showSun: expected true or false");
        scene.showSun = sun->get<bool>();
    }
    const auto moons = root.find("moons");
    if (moons == root.end() || !moons->is_array())
        throw SceneFileError("scene.moons: expected an array of moons");
    if (moons->size() > static_cast<std::size_t>(TOrvane::maximumMoonCount))
        throw SceneFileError("scene.moons: at most " + std::to_string(TOrvane::maximumMoonCount) +
                             " moons");
    for (std::size_t i = 0; i < moons->size(); ++i) {
        const json& entry = (*moons)[i];
        const std::string where = "scene.moons[" + std::to_string(i) + "]";
        if (!entry.is_object())
            throw SceneFileError(where + ": expected an object");
        TOrvane::COrvane moon;
        moon.colour = integerAt(entry, "colour", where, 0, 0xFFFFFF);
        moon.radius = integerAt(entry, "radius", where, 0, maximumRadius);
        const auto centre = entry.find("centre");
        if (centre == entry.end() || !centre->is_array() || centre->size() != 3)
            throw SceneFileError(where + ".centre: expected [x, y, z]");
        moon.centre.x =
            integerIn((*centre)[0], where + ".centre[0]", -scene.width, 2LL * scene.width);
        moon.centre.y =
            integerIn((*centre)[1], where + ".centre[1]", -scene.height, 2LL * scene.height);
        moon.centre.z = integerIn((*centre)[2], where + ".centre[2]", -maximumDepth, maximumDepth);
        scene.moons.push_back(moon);
    }
    return scene;
}

std::string sceneToJson(const SceneDescription& scene) {
    // One moon a line, keys in the documented order, so that a dump reads and diffs well.
    std::string text = "{\"width\": " + std::to_string(scene.width) +
                       ", \"height\": " + std::to_string(scene.height) +
                       ", \"showSun\": " + (scene.showSun ? "true" : "false") + ",\n \"moons\": [";
    for (std::size_t i = 0; i < scene.moons.size(); ++i) {
        const auto& moon = scene.moons[i];
        const nlohmann::ordered_json entry = {
            {"colour", moon.colour},
            {"radius", moon.radius},
            {"centre", {moon.centre.x, moon.centre.y, moon.centre.z}}};
        text += (i == 0 ? "\n  " : ",\n  ") + entry.dump();
    }
    return text + (scene.moons.empty() ? "]}\n" : "\n ]}\n");
}

SceneDescription describeScene(const TOrvane& scene) {
    SceneDescription description{scene.width, scene.height, scene.showSun, {}};
    for (const auto& moon : scene.moons)
        description.moons.push_back(*moon);
    return description;
}
