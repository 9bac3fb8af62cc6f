#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <sstream>

#include "Oracle.h"
#include "SceneFixture.h"
#include "scene/RowKernels.h"

namespace {
using V = TOrvane::CVector3D;

// A per-pixel record drawn by hand, for geometry that no layout makes, shaded row by row with
// the loops of one instruction set, as a frame shades it.
struct HandRecord {
    HandRecord(int width, int height)
        : width(width), height(height), depth(static_cast<std::size_t>(width) * height, INT_MIN),
          winner(depth.size(), rebuild::noMoon) {}

    // The picture, from one that held other words in every pixel: each pixel is written.
    oracle::Picture shade(const std::vector<TOrvane::COrvane>& moons, V sun,
                          InstructionSet set) const {
        shading::Moons owned;
        for (const auto& moon : moons)
            owned.push_back(std::make_unique<TOrvane::COrvane>(moon));
        oracle::Picture picture(depth.size(), 0xAB000001u);
        for (int y = 0; y < height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * width;
            rowKernelsFor(set).shadeRow({y, depth.data() + row, winner.data() + row}, width, owned,
                                        sun, picture.data() + row);
        }
        return picture;
    }

    int width, height;
    PixelBuffer<std::int32_t> depth;
    PixelBuffer<std::uint16_t> winner;
};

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
std::uint32_t shadeOne(const Case& c, InstructionSet set) {
    HandRecord record(16, 3);
    for (std::size_t i = 16; i < 32; ++i) {
        record.depth[i] = 0;
        record.winner[i] = 0;
    }
    const V centre{8 - c.normal.x, 1 - c.normal.y, -c.normal.z};
    const V sun{centre.x + c.light.x, centre.y + c.light.y, centre.z + c.light.z};
    return record.shade({{c.red << 16 | c.green << 8 | c.blue, 10, centre}}, sun, set)[16 + 8];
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
        EXPECT_EQ(shadeOne(c, GetParam()), c.expected) << c.what;
}

TEST_P(Shading, ClearsUncoveredPixelsAndKeepsHighBitsZero) {
    // The pass writes every pixel once, so that the frame needs no clear of its own.
    SceneFixture f(16, 16, 3);
    TOrvane& scene = f.make(30, 9);
    for (auto& p : f.image.pixels)
        p = 0xAB000001;
    scene.placeSun(1.0);
    scene.shadeMoons();
    const auto& depth = f.view().depthBuffer();
    for (std::size_t i = 0; i < f.image.pixels.size(); ++i) {
        if (depth[i] == INT_MIN)
            EXPECT_EQ(f.image.pixels[i], 0u) << i;
        else
            EXPECT_EQ(f.image.pixels[i] >> 24, 0u) << i;
    }
}

TEST_P(Shading, RowsThatTheRecordDoesNotReachAreBlackAndTheFrameGoesOn) {
    // The picture grown behind the scene's back, with no layout: the rows past the record are
    // drawn black instead of read from beyond it.
    SceneFixture f(8, 8, 2);
    TOrvane& scene = f.make(5, 2);
    f.image.setPictureSize(8, 12);
    std::fill(f.image.pixels.begin(), f.image.pixels.end(), 0x00FFFFFFu); // a last frame's
    const int repaints = f.image.invalidations;
    scene.setShowSun(false);
    scene.step();
    EXPECT_EQ(f.image.invalidations, repaints + 1) << "the frame was drawn to its end";
    for (int y = 8; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(f.pixel(x, y), 0u) << x << "," << y;
}

TEST_P(Shading, ARecordNamingAMoonThatIsGoneIsBlack) {
    // The record and the moons change together in every layout; should they not, the shading
    // must not read past the moons.
    HandRecord record(16, 2);
    for (std::size_t i = 0; i < record.depth.size(); ++i) {
        record.depth[i] = 5;
        record.winner[i] = i % 3 == 0 ? 0 : 7;
    }
    const auto picture = record.shade({{0xFFFFFF, 10, {8, 0, 0}}}, {8, 0, 100}, GetParam());
    for (std::size_t i = 0; i < picture.size(); ++i)
        EXPECT_EQ(picture[i] != 0, i % 3 == 0) << "lit at " << i;
}

// Small-integer geometry, where exact ratios abound: cosines of exactly 0.6 or 0.8, normals
// parallel to the light (a cosine that rounds to just below or above 1), normals at right angles
// (d = 0), light vectors of length 0, and channels of 0, 1, 127, 128, 254 and 255. One picture
// for every light vector from (-4, -4, -4) to (4, 4, 4) and every normal depth 0 to 3: a 16x7
// picture covered by one moon whose centre is at (8, 3), so that its normals run through
// (-8..7, -3..3, depth). A pass that decides in plain double arithmetic gets some of these
// wrong; the result must be the literal one, bit for bit.
TEST_P(Shading, SmallIntegerGeometryMatchesTheLiteralPass) {
    const std::uint8_t channels[] = {0, 1, 2, 3, 5, 127, 128, 200, 254, 255};
    const int width = 16, height = 7;
    const V centre{8, 3, 20};
    std::size_t frames = 0, wrong = 0;
    std::string firstWrong;
    for (int lx = -4; lx <= 4; ++lx)
        for (int ly = -4; ly <= 4; ++ly)
            for (int lz = -4; lz <= 4; ++lz)
                for (int nz = 0; nz <= 3; ++nz) {
                    const std::int32_t colour = channels[frames % 10] << 16 |
                                                channels[(frames / 10) % 10] << 8 |
                                                channels[(frames / 100) % 10];
                    const std::vector<TOrvane::COrvane> moons{{colour, 10, centre}};
                    HandRecord record(width, height);
                    std::fill(record.depth.begin(), record.depth.end(), centre.z + nz);
                    std::fill(record.winner.begin(), record.winner.end(), 0);
                    // No record holds a covered pixel whose normal has length 0.
                    if (nz == 0)
                        record.depth[centre.y * width + centre.x] = INT_MIN;
                    const V sun{centre.x + lx, centre.y + ly, centre.z + lz};
                    const auto got = record.shade(moons, sun, GetParam());
                    const auto expected = oracle::shade(
                        oracle::buffersOf(record.depth, record.winner, moons, width), width,
                        height, sun);
                    for (std::size_t k = 0; k < expected.size(); ++k) {
                        if (got[k] == expected[k])
                            continue;
                        if (!wrong++) {
                            const int x = static_cast<int>(k % width), y = static_cast<int>(k / width);
                            std::ostringstream what;
                            what << "light (" << lx << ", " << ly << ", " << lz << "), normal ("
                                 << x - centre.x << ", " << y - centre.y << ", " << nz
                                 << "), colour " << std::hex << colour << ": expected "
                                 << expected[k] << ", got " << got[k];
                            firstWrong = what.str();
                        }
                    }
                    ++frames;
                }
    EXPECT_EQ(wrong, 0u) << "pixels wrong in " << frames << " pictures; the first: " << firstWrong;
}
