#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "SceneFixture.h"

namespace {
int threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

std::vector<std::uint32_t> pixelsOf(const HeadlessImage& image) {
    return {image.pixels.begin(), image.pixels.end()};
}

const std::vector<TOrvane::COrvane> moons = {
    {0x3366CC, 30, {60, 40, 0}}, {0xCC6633, 22, {90, 70, 10}}, {0x33CC66, 15, {30, 80, -5}}};
} // namespace

// Six outputs' scenes on one set of processors: one worker per processor draws all of them, and
// each scene's frames are the bits that it draws on processors of its own.
TEST(SharedTeam, SixScenesOnTheProcessorsTeamDrawAsEachAlone) {
    constexpr int processors = 3;
    SceneFixture alone(160, 120, processors);
    alone.make(moons);
    std::vector<std::vector<std::uint32_t>> expected;
    for (int frame = 0; frame < 3; ++frame) {
        alone.scene->step();
        expected.push_back(pixelsOf(alone.image));
    }

    const int before = threadsOfThisProcess();
    SystemProcessors shared(processors, testInstructions());
    std::vector<std::unique_ptr<HeadlessImage>> pictures;
    std::vector<std::unique_ptr<TOrvane>> scenes;
    SunOrbit sun; // one sun for every output, moved once a tick, as in the saver
    for (int output = 0; output < 6; ++output) {
        pictures.push_back(std::make_unique<HeadlessImage>(160, 120));
        scenes.push_back(std::make_unique<TOrvane>(pictures.back().get(), shared,
                                                   SceneDescription{160, 120, true, moons}, sun));
    }
    EXPECT_LE(threadsOfThisProcess() - before, processors) << "one team, not one per scene";
    for (int frame = 0; frame < 3; ++frame) {
        for (int output = 0; output < 6; ++output) {
            scenes[output]->drawAt(sun.angle());
            EXPECT_EQ(pixelsOf(*pictures[output]), expected[frame])
                << "output " << output << ", frame " << frame;
        }
        sun.advance();
    }
}
