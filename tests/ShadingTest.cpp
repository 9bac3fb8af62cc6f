#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "antialiasing/Bands.h"
#include "Oracle.h"
#include "SceneFixture.h"

namespace {
using V = TOrvane::CVector3D;

struct Case {
    const char* what;
    V normal;
    V light; // sun minus moon centre
    std::uint8_t red, green, blue;
    std::uint32_t expected;
};

// The middle row of a 16x3 picture covered by one moon at depth 0, placed so that the pixel
// (8, 1) has the given normal: whole blocks of one moon, which the wide loops light together.
// Returns the word of that pixel.
std::uint32_t shadeOne(const Case& c, int processors = 1) {
    SceneFixture f(16, 3, processors);
    TOrvane& scene = f.make(0);
    scene.setMoonCount(1);
    const V centre{8 - c.normal.x, 1 - c.normal.y, -c.normal.z};
    *scene.moons[0] = {c.red << 16 | c.green << 8 | c.blue, 10, centre};
    for (std::size_t i = 16; i < 32; ++i) {
        scene.depthBuffer[i] = 0;
        scene.pixelMoon[i] = 0;
    }
    scene.sunPosition = {centre.x + c.light.x, centre.y + c.light.y, centre.z + c.light.z};
    scene.shadeMoons();
    return f.pixel(8, 1);
}

class Shading : public EveryInstructionSet {};
} // namespace

INSTANTIATE_FOR_EVERY_INSTRUCTION_SET(Shading);

TEST_P(Shading, LightsOnePixelAsDefined) {
    const Case cases[] = {
        {"straight at the sun: exactly the moon's colour",
         {0, 0, 10},
         {0, 0, 100},
         200,
         100,
         50,
         0xC86432},
        {"45 degrees: 0.7071 of each channel",
         {0, 0, 10},
         {100, 0, 100},
         200,
         100,
         50,
         (141u << 16) | (70u << 8) | 35u},
        {"at right angles (d = 0): black", {10, 0, 0}, {0, 0, 100}, 255, 255, 255, 0},
        {"facing away (d < 0): black", {0, 0, 10}, {0, 0, -100}, 255, 255, 255, 0},
        {"sun at the moon's centre (q = 0): black", {0, 0, 10}, {0, 0, 0}, 255, 255, 255, 0},
        {"3-4-5: c = 0.8 of each channel, truncated",
         {0, 3, 4},
         {0, 0, 7},
         255,
         100,
         5,
         (204u << 16) | (80u << 8) | 4u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadeOne(c), c.expected) << c.what;
}

TEST_P(Shading, ClearsUncoveredPixelsAndKeepsHighBitsZero) {
    // The pass writes every pixel once, so that the frame needs no clear of its own.
    SceneFixture f(16, 16, 3);
    TOrvane& scene = f.make(30, 9);
    for (auto& p : f.image.pixels)
        p = 0xAB000001;
    scene.sunPosition = {3, 8, 200};
    scene.shadeMoons();
    for (std::size_t i = 0; i < f.image.pixels.size(); ++i) {
        if (scene.depthBuffer[i] == INT_MIN)
            EXPECT_EQ(f.image.pixels[i], 0u) << i;
        else
            EXPECT_EQ(f.image.pixels[i] >> 24, 0u) << i;
    }
}

TEST(ShadingBands, CoverEveryRowOnce) {
    struct BandCase {
        int height, workers;
        std::vector<std::pair<int, int>> bands;
    };
    const BandCase cases[] = {
        {10, 4, {{0, 2}, {2, 5}, {5, 7}, {7, 10}}},
        {2, 4, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < c.workers; ++i) {
            EXPECT_EQ(bandBound(i, c.height, c.workers), c.bands[i].first);
            EXPECT_EQ(bandBound(i + 1, c.height, c.workers), c.bands[i].second);
        }
}

TEST_P(Shading, RowsThatTheRecordDoesNotReachAreBlackAndTheFrameGoesOn) {
    SceneFixture f(8, 8, 2);
    TOrvane& scene = f.make(5, 2);
    scene.shadeMoons();
    const auto whole = f.image.pixels;
    scene.depthBuffer.resize(8 * 5); // the record now ends after row 4
    for (bool wholeFrame : {false, true}) {
        std::fill(f.image.pixels.begin(), f.image.pixels.end(), 0x00FFFFFFu); // the last frame
        if (wholeFrame) {
            scene.showSun = false;
            scene.step(); // must not throw
            continue;
        }
        scene.shadeMoons(); // must not throw
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(f.pixel(x, y), y < 5 ? whole[y * 8 + x] : 0u) << x << "," << y;
    }
}

TEST_P(Shading, ARecordNamingAMoonThatIsGoneIsBlack) {
    // The record and the moons change together in every layout; should they not, the shading
    // must not read past the moons.
    SceneFixture f(16, 2, 1);
    TOrvane& scene = f.make(0);
    scene.setMoonCount(1);
    *scene.moons[0] = {0xFFFFFF, 10, {8, 0, 0}};
    std::fill(scene.depthBuffer.begin(), scene.depthBuffer.end(), 5);
    for (std::size_t i = 0; i < scene.pixelMoon.size(); ++i)
        scene.pixelMoon[i] = i % 3 == 0 ? 0 : 7;
    scene.sunPosition = {8, 0, 100};
    scene.shadeMoons();
    for (std::size_t i = 0; i < f.image.pixels.size(); ++i)
        EXPECT_EQ(f.image.pixels[i] != 0, i % 3 == 0) << "lit at " << i;
}

// Small-integer geometry, where exact ratios abound: cosines of exactly 0.6 or 0.8, normals
// parallel to the light (a cosine that rounds to just below or above 1), normals at right angles
// (d = 0), light vectors of length 0, and channels of 0, 1, 127, 128, 254 and 255. One frame for
// every light vector from (-4, -4, -4) to (4, 4, 4) and every normal depth 0 to 3: a 16x7
// picture covered by one moon whose centre is at (8, 3), so that its normals run through
// (-8..7, -3..3, depth). A pass that decides in plain double arithmetic gets some of these
// wrong; the result must be the literal one, bit for bit.
TEST_P(Shading, SmallIntegerGeometryMatchesTheLiteralPass) {
    const std::uint8_t channels[] = {0, 1, 2, 3, 5, 127, 128, 200, 254, 255};
    const int width = 16, height = 7;
    SceneFixture f(width, height, 3);
    TOrvane& scene = f.make(0);
    scene.setMoonCount(1);
    std::size_t frames = 0, wrong = 0;
    for (int lx = -4; lx <= 4; ++lx)
        for (int ly = -4; ly <= 4; ++ly)
            for (int lz = -4; lz <= 4; ++lz)
                for (int nz = 0; nz <= 3; ++nz) {
                    const V centre{8, 3, 20};
                    const std::int32_t colour = channels[frames % 10] << 16 |
                                                channels[(frames / 10) % 10] << 8 |
                                                channels[(frames / 100) % 10];
                    *scene.moons[0] = {colour, 10, centre};
                    std::fill(scene.depthBuffer.begin(), scene.depthBuffer.end(), centre.z + nz);
                    std::fill(scene.pixelMoon.begin(), scene.pixelMoon.end(), 0);
                    if (nz == 0) // no covered pixel has a normal of length 0
                        scene.depthBuffer[centre.y * width + centre.x] = INT_MIN;
                    const V sun{centre.x + lx, centre.y + ly, centre.z + lz};
                    scene.sunPosition = sun;
                    scene.shadeMoons();
                    const auto expected =
                        oracle::shade(oracle::buffersOf(scene), width, height, sun);
                    for (std::size_t k = 0; k < expected.size(); ++k)
                        wrong += f.image.pixels[k] != expected[k];
                    ++frames;
                }
    EXPECT_EQ(wrong, 0u) << "of " << frames << " frames";
}
