#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "RecordChecks.h"
#include "Oracle.h"
#include "SceneFixture.h"
#include "scene/RecordRows.h"
#include "scene/RowKernels.h"

namespace {
using V = TOrvane::CVector3D;

std::set<std::pair<int, int>> covered(const TOrvane& scene) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < SceneView(scene).height(); ++y)
        for (int x = 0; x < SceneView(scene).width(); ++x)
            if (SceneView(scene).depthBuffer()[y * SceneView(scene).width() + x] != INT_MIN)
                pixels.insert({x, y});
    return pixels;
}

class Record : public EveryInstructionSet {};
} // namespace

INSTANTIATE_FOR_EVERY_INSTRUCTION_SET(Record);

TEST_P(Record, NoMoonsLeavesEveryElementEmpty) {
    SceneFixture f(6, 4);
    TOrvane& scene = f.make(0);
    ASSERT_EQ(SceneView(scene).depthBuffer().size(), 24u);
    ASSERT_EQ(SceneView(scene).pixelMoon().size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(SceneView(scene).depthBuffer()[i], INT_MIN);
        EXPECT_EQ(SceneView(scene).pixelMoon()[i], rebuild::noMoon);
    }
}

TEST_P(Record, RadiusOneCoversTwoPixels) {
    // row cy: [cx-1][cx]
    SceneFixture f(10, 10);
    TOrvane& scene = f.make({{0x112233, 1, {5, 4, 7}}});
    EXPECT_EQ(covered(scene), (std::set<std::pair<int, int>>{{4, 4}, {5, 4}}));
    const int left = 4 * 10 + 4, centre = 4 * 10 + 5;
    const auto b = oracle::buffersOf(scene);
    EXPECT_EQ(SceneView(scene).depthBuffer()[left], 7);
    EXPECT_EQ(SceneView(scene).pixelMoon()[left], 0);
    EXPECT_EQ(b.normal[left], (V{-1, 0, 0}));
    EXPECT_EQ(b.normalLength[left], 1.0);
    EXPECT_EQ(SceneView(scene).depthBuffer()[centre], 8);
    EXPECT_EQ(b.normal[centre], (V{0, 0, 1}));
    EXPECT_EQ(b.normalLength[centre], 1.0);
    EXPECT_EQ(b.centre[centre], (V{5, 4, 7}));
    EXPECT_EQ(b.red[centre], 0x11);
    EXPECT_EQ(b.green[centre], 0x22);
    EXPECT_EQ(b.blue[centre], 0x33);
}

TEST_P(Record, RadiusTwoCoversEightPixels) {
    // row cy-2: (empty)   row cy-1: [cx-1][cx]   row cy: [cx-2..cx+1]   row cy+1: [cx-1][cx]
    SceneFixture f(10, 10);
    TOrvane& scene = f.make({{0xFFFFFF, 2, {5, 5, 0}}});
    EXPECT_EQ(covered(scene), (std::set<std::pair<int, int>>{
                                  {4, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}}));
    EXPECT_EQ(SceneView(scene).depthBuffer()[5 * 10 + 5], 2) << "centre pixel at depth cz + r";
    EXPECT_EQ(oracle::buffersOf(scene).normal[5 * 10 + 5], (V{0, 0, 2}));
}

TEST_P(Record, EqualDepthKeepsTheEarlierMoonAndNearerMoonWins) {
    SceneFixture f(20, 20);
    TOrvane& scene = f.make({{0x0000FF, 5, {10, 10, 0}}, {0x00FF00, 5, {10, 10, 0}}, {0xFF0000, 3, {14, 10, 4}}});
    const auto& winner = SceneView(scene).pixelMoon();
    EXPECT_EQ(winner[10 * 20 + 8], 0) << "twin moon: the first keeps the pixel";
    // At (14,10) the third moon's depth is 4 + 3 = 7 against the first's 0 + 4 = 4.
    EXPECT_EQ(winner[10 * 20 + 14], 2);
    // At (12,10) the third moon reaches 4 + 2 = 6, the first 0 + 4 = 4: the third wins there too,
    // but at (16,10), outside the first moon, the third fills an empty pixel.
    EXPECT_EQ(winner[10 * 20 + 16], 2);
    EXPECT_EQ(winner[10 * 20 + 6], 0);
}

TEST_P(Record, MoonsStickingOutAreClippedWithOffsetsFromTheirTrueCentre) {
    SceneFixture f(8, 8);
    TOrvane& scene = f.make({{0x808080, 3, {0, 7, 0}}});
    // Row 7 has h = 3: columns -3..2 of which 0..2 are inside; rows 8 and 9 fall outside.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(oracle::buffersOf(scene).normal[7 * 8 + x].x, x);
    EXPECT_EQ(SceneView(scene).depthBuffer()[7 * 8 + 3], INT_MIN);
    const auto b = oracle::buildBuffers(8, 8, oracle::moonsOf(scene));
    EXPECT_EQ(SceneView(scene).depthBuffer(), b.depth);
}

TEST_P(Record, ZeroAndNegativeRadiiCoverNothing) {
    SceneFixture f(8, 8);
    TOrvane& scene = f.make({{0xFFFFFF, 0, {4, 4, 0}}, {0xFFFFFF, -3, {4, 4, 0}}});
    EXPECT_TRUE(covered(scene).empty());
}

TEST_P(Record, SmallerLayoutShrinksEveryBufferAndRefillsIt) {
    SceneFixture f(64, 48);
    TOrvane& scene = f.make(40, 3);
    f.image.resize(30, 20);
    scene.layoutMoons();
    EXPECT_EQ(SceneView(scene).depthBuffer().size(), 600u);
    EXPECT_EQ(SceneView(scene).pixelMoon().size(), 600u);
    const auto b = oracle::buildBuffers(30, 20, oracle::moonsOf(scene));
    EXPECT_EQ(SceneView(scene).depthBuffer(), b.depth);
    EXPECT_EQ(oracle::buffersOf(scene).normalLength, b.normalLength);
}

TEST_P(Record, MatchTheOracleOnRandomLayouts) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SceneFixture f(40 + static_cast<int>(seed) * 7, 30 + static_cast<int>(seed) * 5);
        TOrvane& scene = f.make(static_cast<int>(seed) * 3, seed);
        const auto b = oracle::buildBuffers(SceneView(scene).width(), SceneView(scene).height(), oracle::moonsOf(scene));
        expectRecordStandsFor(scene, b, "seed " + std::to_string(seed));
    }
}

TEST_P(Record, HugeMoonsSeenThroughASmallPictureMatchTheOracle) {
    // Radii up to the largest that a scene file allows: rows whose s - dx^2 runs through large
    // numbers, next to perfect squares at every outline step, where a root computed in lower
    // precision would be off by one.
    SceneFixture f(97, 61, 3);
    std::vector<TOrvane::COrvane> moons;
    RandSeed(5);
    for (int k = 0; k < 40; ++k) {
        const int r = 3000 + Random(7001);
        // Centres off the picture at about a radius, so that outlines cross it.
        const int side = Random(4);
        const int along = Random(100) - 20;
        const int off = r - 40 + Random(80);
        const V centre = side == 0   ? V{along, -off + 30, Random(2000) - 1000}
                         : side == 1 ? V{along, 61 + off - 30, Random(2000) - 1000}
                         : side == 2 ? V{-off + 40, along, Random(2000) - 1000}
                                     : V{97 + off - 40, along, Random(2000) - 1000};
        moons.push_back({0x010203 * (k + 1), r, centre});
    }
    TOrvane& scene = f.make(moons);
    const auto b = oracle::buildBuffers(97, 61, oracle::moonsOf(scene));
    expectRecordStandsFor(scene, b, "huge moons");
    EXPECT_GT(covered(scene).size(), 1000u);
}

TEST_P(Record, RowDepthsAreExactNextToLargeSquares) {
    // A row through a moon's centre column, with s one below, at and one above k^2 for large k:
    // single-precision arithmetic rounds k^2 - 1 up to k^2 there. Every column of the row must
    // hold cz + the exact integer root of s - dx^2. Small k too, and every k around 2896, where
    // the loops stop trusting a single-precision root without a correction.
    const auto drawRow = rowKernelsFor(GetParam()).drawRow;
    std::vector<std::int32_t> ks;
    for (std::int32_t k = 1; k <= 10000; k += k < 2850 || k > 2950 ? 7 : 1)
        ks.push_back(k);
    for (std::int32_t k : ks)
        for (std::int32_t s : {k * k - 1, k * k, k * k + 1}) {
            const int width = 40;
            // The columns of the row, cx - h to cx + h - 1, within the 40 of the test.
            const int h = oracle::integerRoot(s);
            const int from = std::max(0, 3 - h), to = std::min(width, 3 + h);
            std::vector<std::int32_t> depth(width, INT_MIN);
            std::vector<std::uint16_t> winner(width, 0xFFFF);
            drawRow({from, to, 3, s, -7, 9}, depth.data(), winner.data());
            for (int x = from; x < to; ++x) {
                const std::int32_t dx = x - 3;
                ASSERT_EQ(depth[x], -7 + oracle::integerRoot(s - dx * dx)) << s << " " << x;
                ASSERT_EQ(winner[x], 9);
            }
        }
}

TEST(IntegerRoot, ThroughADoubleIsTheIntegerRoot) {
    // The largest k with k * k <= n, against the truncated double root: every n up to 2^21,
    // and both sides of every perfect square up to the largest radius a 32-bit square allows.
    std::int64_t k = 0;
    for (std::int64_t n = 0; n < (1 << 21); ++n) {
        while ((k + 1) * (k + 1) <= n)
            ++k;
        ASSERT_EQ(oracle::integerRoot(n), k) << n;
    }
    for (std::int64_t root = 1; root <= 46340; ++root) {
        ASSERT_EQ(oracle::integerRoot(root * root), root);
        ASSERT_EQ(oracle::integerRoot(root * root - 1), root - 1);
    }
    EXPECT_EQ(oracle::integerRoot(8), 2) << "truncated, not rounded";
}
