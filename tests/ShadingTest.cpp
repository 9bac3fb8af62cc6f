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
    double normalLength;
    V light; // sun minus moon centre
    std::uint8_t red, green, blue;
    std::uint32_t expected;
};

// The middle row of a 16x3 picture covered by one moon's pixels, all with the given geometry:
// whole blocks of one moon, which the wide loops light together. Returns their common word.
std::uint32_t shadeOne(const Case& c, int processors = 1) {
    SceneFixture f(16, 3, processors);
    TOrvane& scene = f.make(0);
    for (std::size_t i = 16; i < 32; ++i) {
        scene.depthBuffer[i] = 0;
        scene.pixelCentre[i] = {1, 1, 0};
        scene.pixelNormal[i] = c.normal;
        scene.pixelNormalLength[i] = c.normalLength;
        scene.pixelRed[i] = c.red;
        scene.pixelGreen[i] = c.green;
        scene.pixelBlue[i] = c.blue;
    }
    scene.sunPosition = {1 + c.light.x, 1 + c.light.y, c.light.z};
    scene.shadeMoons();
    for (int x = 1; x < 16; ++x)
        EXPECT_EQ(f.pixel(x, 1), f.pixel(0, 1)) << c.what << ", column " << x;
    return f.pixel(0, 1);
}

class Shading : public EveryInstructionSet {};
} // namespace

INSTANTIATE_FOR_EVERY_INSTRUCTION_SET(Shading);

TEST_P(Shading, LightsOnePixelAsDefined) {
    const Case cases[] = {
        {"straight at the sun: exactly the moon's colour",
         {0, 0, 10},
         10.0,
         {0, 0, 100},
         200,
         100,
         50,
         0xC86432},
        {"45 degrees: 0.7071 of each channel",
         {0, 0, 10},
         10.0,
         {100, 0, 100},
         200,
         100,
         50,
         (141u << 16) | (70u << 8) | 35u},
        {"at right angles (d = 0): black", {10, 0, 0}, 10.0, {0, 0, 100}, 255, 255, 255, 0},
        {"facing away (d < 0): black", {0, 0, 10}, 10.0, {0, 0, -100}, 255, 255, 255, 0},
        {"sun at the moon's centre (q = 0): black", {0, 0, 10}, 10.0, {0, 0, 0}, 255, 255, 255, 0},
        {"a length below the normal's pushes c above 1: capped",
         {0, 0, 10},
         9.5,
         {0, 0, 100},
         255,
         254,
         1,
         0xFFFE01},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadeOne(c), c.expected) << c.what;
}

TEST_P(Shading, ExactHalfTruncatesDown) {
    // A unit normal along the light with a stored length of 2: c = (7 / 7) / 2 = 0.5 exactly,
    // and 255 x 0.5 = 127.5 truncates to 127, 3 x 0.5 to 1, 1 x 0.5 to 0.
    const Case half{"half", {0, 0, 1}, 2.0, {0, 0, 7}, 255, 3, 1, (127u << 16) | (1u << 8) | 0u};
    EXPECT_EQ(shadeOne(half), half.expected);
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

TEST_P(Shading, AFailingBandIsLeftAsClearedAndTheFrameGoesOn) {
    SceneFixture f(8, 8, 2);
    TOrvane& scene = f.make(5, 2);
    scene.depthBuffer.resize(8 * 5); // the second band now reaches past the buffers
    std::fill(f.image.pixels.begin(), f.image.pixels.end(), 0x00FFFFFFu); // the last frame
    scene.shadeMoons();                                                   // must not throw
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(f.pixel(x, y), 0u);
}

// Every pixel of a picture with its own small-integer geometry, where exact ratios abound: cosines
// of exactly 0.5 or 0.8, normals parallel to the light (a cosine that rounds to just below or
// above 1), normals at right angles (d = 0), light vectors of length 0, and channels of 0, 1,
// 127, 128, 254 and 255. A pass that decides in plain double arithmetic gets some of these
// wrong; the result must be the literal one, bit for bit.
TEST_P(Shading, SmallIntegerGeometryMatchesTheLiteralPass) {
    std::vector<TOrvane::CVector3D> normals, lights;
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y)
            for (int z = 0; z <= 3; ++z)
                normals.push_back({x, y, z});
    for (int x = -4; x <= 4; ++x)
        for (int y = -4; y <= 4; ++y)
            for (int z = -4; z <= 4; ++z)
                lights.push_back({x, y, z});
    const std::uint8_t channels[] = {0, 1, 2, 3, 5, 127, 128, 200, 254, 255};
    const int width = 400, height = static_cast<int>(normals.size() * lights.size() / 400 + 1);
    SceneFixture f(width, height, 3);
    TOrvane& scene = f.make(0);
    const TOrvane::CVector3D sun{200, 150, 30};
    scene.sunPosition = sun;
    for (std::size_t k = 0; k < scene.depthBuffer.size(); ++k) {
        const auto n = normals[k % normals.size()];
        const auto l = lights[(k / normals.size()) % lights.size()];
        const int squared = n.x * n.x + n.y * n.y + n.z * n.z;
        scene.depthBuffer[k] = 0;
        scene.pixelNormal[k] = n;
        // The true length, or (every fifth pixel) one a little short, which pushes c above 1.
        scene.pixelNormalLength[k] =
            squared == 0 ? 1.0
                         : std::sqrt(static_cast<double>(squared)) * (k % 5 == 0 ? 0.999 : 1.0);
        scene.pixelCentre[k] = {sun.x - l.x, sun.y - l.y, sun.z - l.z};
        scene.pixelRed[k] = channels[k % 10];
        scene.pixelGreen[k] = channels[(k / 10) % 10];
        scene.pixelBlue[k] = channels[(k / 100) % 10];
    }
    scene.shadeMoons();
    const oracle::Buffers buffers{scene.depthBuffer,       scene.pixelCentre, scene.pixelNormal,
                                  scene.pixelNormalLength, scene.pixelRed,    scene.pixelGreen,
                                  scene.pixelBlue};
    const auto expected = oracle::shade(buffers, width, height, sun);
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < expected.size(); ++k)
        wrong += f.image.pixels[k] != expected[k];
    EXPECT_EQ(wrong, 0u);
}
