#pragma once
#include <cstdint>
#include <vector>

#include "../platform/arithmetic/Random.h"
#include "SceneDescription.h"
#include "TOrvane.h"

// A scene read, never written: what tests, the renderer and the benchmarks look at.
class SceneView {
public:
    explicit SceneView(const TOrvane& scene) : scene(scene) {}

    int width() const { return scene.width; }
    int height() const { return scene.height; }
    bool showSun() const { return scene.showSun; }
    TOrvane::CVector3D sunPosition() const { return scene.sunPosition; }
    const TAntiAliasing& antiAliasing() const { return *scene.antiAliasing; }

    // The moons in drawing order, as copies.
    std::vector<TOrvane::COrvane> moons() const {
        std::vector<TOrvane::COrvane> copies;
        copies.reserve(scene.moons.size());
        for (const auto& moon : scene.moons)
            copies.push_back(*moon);
        return copies;
    }

    // The per-pixel record (see TOrvane).
    const PixelBuffer<std::int32_t>& depthBuffer() const { return scene.depthBuffer; }
    const PixelBuffer<std::uint16_t>& pixelMoon() const { return scene.pixelMoon; }

    // Numbers drawn so far from the generator that the scene's layouts draw from: the
    // process's for a program's scene, the scene's own for a seeded one.
    std::uint64_t randomDraws() const { return scene.random->drawn(); }

    // The scene as a description that makes the same scene again.
    SceneDescription describe() const { return {width(), height(), showSun(), moons()}; }

private:
    const TOrvane& scene;
};
