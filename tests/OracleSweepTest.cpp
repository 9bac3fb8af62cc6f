// Whole frames of random scenes against the literal oracle, bit for bit, over sizes that the
// bands do not divide and every worker count from 1 to 7.
#include <gtest/gtest.h>

#include "Oracle.h"
#include "SceneFixture.h"

namespace {
struct Sweep {
    int width, height, moons, workers;
    std::uint64_t seed;
};

void expectFramesMatch(const Sweep& s, const std::vector<double>& angles) {
    SceneFixture f(s.width, s.height, s.workers);
    TOrvane& scene = f.make(s.moons, s.seed);
    const auto buffers = oracle::buildBuffers(s.width, s.height, oracle::moonsOf(scene));
    ASSERT_EQ(SceneView(scene).depthBuffer(), buffers.depth);
    for (double angle : angles) {
        scene.drawAt(angle);
        const auto expected = oracle::frame(buffers, s.width, s.height, angle, true, s.workers);
        ASSERT_TRUE(samePicture(f.image.pixels, expected, s.width))
            << s.width << "x" << s.height << " moons " << s.moons << " workers " << s.workers
            << " seed " << s.seed << " angle " << angle;
    }
}

class OracleSweep : public EveryInstructionSet {};
} // namespace

INSTANTIATE_FOR_EVERY_INSTRUCTION_SET(OracleSweep);

TEST_P(OracleSweep, RandomScenesSizesAndWorkerCounts) {
    RandSeed(2026);
    std::vector<Sweep> sweeps;
    for (int workers = 1; workers <= 7; ++workers)
        for (int k = 0; k < 4; ++k) {
            const int width = 3 + Random(150), height = 3 + Random(110);
            sweeps.push_back({width, height, Random(60), workers, 1000u + workers * 10u + k});
        }
    for (const Sweep& s : sweeps)
        expectFramesMatch(s, {0.0, 0.7, 1.55, 3.1, 4.4, 100.05});
}

TEST_P(OracleSweep, TinyPicturesAndMoreWorkersThanRows) {
    for (int workers : {1, 3, 7})
        for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 3}, std::pair{4, 2}, std::pair{2, 9},
                            std::pair{20, 3}, std::pair{21, 5}})
            expectFramesMatch({w, h, 8, workers, 7}, {0.0, 1.0, 2.5});
}

TEST_P(OracleSweep, CrowdedScreenWithManyEdges) {
    // Many small moons: most lit pixels touch background or a neighbour band's boundary.
    expectFramesMatch({97, 61, 400, 5, 99}, {0.3, 2.9});
    expectFramesMatch({256, 144, 250, 2, 4}, {0.0, 1.2, 3.3, 5.0});
}

TEST_P(OracleSweep, HugeMoonsThroughASmallPicture) {
    // Radii up to the largest that a scene file allows: normals whose squared lengths pass 2^24,
    // where single precision no longer holds every integer.
    SceneFixture f(97, 61, 3);
    RandSeed(8);
    std::vector<TOrvane::COrvane> moons(12);
    for (auto& moon : moons) {
        const int r = 3000 + Random(7001);
        moon = {Random(0x1000000), r, {Random(97), Random(61), -r + Random(200)}};
    }
    TOrvane& scene = f.make(moons);
    const auto buffers = oracle::buildBuffers(97, 61, oracle::moonsOf(scene));
    for (double angle : {0.0, 1.3, 2.2, 4.0}) {
        scene.drawAt(angle);
        ASSERT_TRUE(samePicture(f.image.pixels, oracle::frame(buffers, 97, 61, angle, true, 3), 97))
            << angle;
    }
}
