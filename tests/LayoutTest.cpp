/*
 * Checks how a scene lays out its moons and what a layout does to the picture, the buffers, the
 * sun and the random numbers. The fixture's make builds a scene from a moon count and a seed and
 * lays it out once, so the tests can look at moons straight away; a further layoutMoons draws new
 * ones from where the scene's numbers stopped. SceneView opens the scene's inner state to the
 * tests.
 */
#include <gtest/gtest.h>

#include "RecordChecks.h"
#include "Oracle.h"
#include "SceneFixture.h"

TEST(Layout, MoonsStayInTheirRanges) {
    // So many moons from a fixed seed that the ends of the ranges do turn up, the same on every
    // run; the last three checks rely on that.
    SceneFixture f(640, 480);
    TOrvane& scene = f.make(5000, 11);
    int maxRadius = 0, minZ = 0, maxZ = 0;
    for (const auto& moon : SceneView(scene).moons()) {
        ASSERT_GE(moon.centre.x, 0);
        ASSERT_LT(moon.centre.x, 640);
        ASSERT_GE(moon.centre.y, 0);
        ASSERT_LT(moon.centre.y, 480);
        ASSERT_GE(moon.radius, 0);
        ASSERT_GE(moon.colour, 0);
        ASSERT_LE(moon.colour, 0xFFFFFF);
        maxRadius = std::max(maxRadius, moon.radius);
        minZ = std::min(minZ, moon.centre.z);
        maxZ = std::max(maxZ, moon.centre.z);
    }
    // A draw below 68 gives 0 to 67, and a draw below 1000 less 500 gives -500 to 499.
    EXPECT_EQ(maxRadius, 67); // m = 480 / 7 = 68
    EXPECT_EQ(minZ, -500);
    EXPECT_EQ(maxZ, 499);
}

TEST(Layout, ConsumesSevenDrawsAMoon) {
    for (int count : {0, 1, 13}) {
        SceneFixture f(64, 48);
        TOrvane& scene = f.make(count, 5);
        // A position that no layout would choose, so that the check below can tell that the sun
        // was really put back to the middle, 64 / 2 and 48 / 2.
        SceneView(scene).sunPosition() = {1, 2, 3};
        const auto before = SceneView(scene).randomDraws();
        scene.layoutMoons();
        // Seven for each moon: three coordinates, the radius and three colour parts. The
        // difference is taken because make has already drawn for its own layout.
        EXPECT_EQ(SceneView(scene).randomDraws() - before, 7u * count);
        EXPECT_EQ(SceneView(scene).sunPosition(), (TOrvane::CVector3D{32, 24, 0})) << "the sun goes back";
        EXPECT_EQ(SceneView(scene).depthBuffer().size(), 64u * 48u);
    }
}

TEST(Layout, DrawOrderIsFixedBySeed) {
    // The first moon from a known seed, drawn by hand in the documented order.
    SceneFixture f(640, 480);
    TOrvane& scene = f.make(1, 77);
    RandSeed(77);
    // Each variable in a declaration is initialised before the next one begins, so these draws
    // happen in the order written; as arguments of a single call their order would be open. The
    // bound 68 is 480 / 7.
    const int z = Random(1000) - 500, y = Random(480), x = Random(640), r = Random(68);
    const int red = Random(256), green = Random(256), blue = Random(256);
    EXPECT_EQ(SceneView(scene).moons()[0].centre, (TOrvane::CVector3D{x, y, z}));
    EXPECT_EQ(SceneView(scene).moons()[0].radius, r);
    EXPECT_EQ(SceneView(scene).moons()[0].colour, red << 16 | green << 8 | blue);
}

// A scene made from a seed has the moons, and draws the frames, of a program's scene whose
// layout follows a reseed of the process's generator with that seed.
TEST(Layout, SeededSceneIsTheProgramsSceneLaidOutAfterThatSeed) {
    SceneFixture seeded(160, 120);
    seeded.make(40, 20261218);
    HeadlessImage image(160, 120);
    FixedSettings settings({40, true});
    TOrvane program(&image, seeded.processors, settings, seeded.sun);
    // Reseeded right before the layout, so that the scene's construction cannot come between the
    // seed and the first moon.
    RandSeed(20261218);
    program.layoutMoons();
    ASSERT_EQ(SceneView(program).moons().size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        const auto a = SceneView(*seeded.scene).moons()[i], b = SceneView(program).moons()[i];
        EXPECT_EQ(a.centre, b.centre) << i;
        EXPECT_EQ(a.radius, b.radius) << i;
        EXPECT_EQ(a.colour, b.colour) << i;
    }
    for (const double angle : {0.0, 2.0}) {
        seeded.scene->drawAt(angle);
        program.drawAt(angle);
        EXPECT_TRUE(samePicture(seeded.image.pixels, image.pixels, 160)) << "angle " << angle;
    }
}

// Making a scene from a seed, and laying it out again, leaves the process's stream where it was:
// the programs' numbers are nobody else's to reseed or draw.
TEST(Layout, SeededSceneLeavesTheProcessGeneratorAlone) {
    // Learns the stream's first two numbers, then rewinds and takes the first again, so that the
    // second is due next.
    RandSeed(31);
    const std::int32_t first = Random(1 << 30), second = Random(1 << 30);
    RandSeed(31);
    ASSERT_EQ(Random(1 << 30), first);
    const auto drawn = RandomCallCount();
    SceneFixture f(64, 48);
    f.make(20, 5).layoutMoons();
    EXPECT_EQ(RandomCallCount(), drawn);
    // The count alone would miss a reseed that draws nothing; the value of the next number shows
    // that too.
    EXPECT_EQ(Random(1 << 30), second);
}

TEST(Layout, ConsecutiveLayoutsDiffer) {
    SceneFixture f(640, 480);
    TOrvane& scene = f.make(10, 3);
    const auto first = SceneView(scene).moons()[0].centre;
    scene.layoutMoons();
    EXPECT_NE(SceneView(scene).moons()[0].centre, first);
}

TEST(Layout, SetMoonCountMakesEveryMoonAfresh) {
    SceneFixture f(640, 480);
    TOrvane& scene = f.make(100, 3);
    // The first count equals the present one, a case where keeping the old moons would be
    // tempting.
    for (int count : {100, 1, 250}) {
        scene.setMoonCount(count);
        ASSERT_EQ(scene.getMoonCount(), count);
        for (const auto& moon : SceneView(scene).moons())
            ASSERT_EQ(moon.centre, TOrvane::CVector3D{}) << "a new moon, not a kept one";
        // Gives the moons positions again, so that the next round can tell a kept moon from a new
        // one, whose centre is zero.
        scene.layoutMoons();
    }
}

// Counts below zero become 0 and counts above the maximum become the maximum, tried at both edges
// and at the ends of the 32-bit range.
TEST(Layout, DamagedCountsAreBounded) {
    struct Case {
        std::int32_t stored;
        int kept;
    };
    const Case cases[] = {{0, 0},
                          {-1, 0},
                          {INT32_MIN, 0},
                          {300, 300},
                          {TOrvane::maximumMoonCount, TOrvane::maximumMoonCount},
                          {TOrvane::maximumMoonCount + 1, TOrvane::maximumMoonCount},
                          {INT32_MAX, TOrvane::maximumMoonCount}};
    SceneFixture f(16, 12);
    TOrvane& scene = f.make(0);
    for (const Case& c : cases) {
        scene.setMoonCount(c.stored);
        EXPECT_EQ(scene.getMoonCount(), c.kept) << c.stored;
    }
}

TEST(Layout, ZeroSizedPictureGivesRadiusZero) {
    SceneFixture f(0, 0);
    TOrvane& scene = f.make(20, 2);
    for (const auto& moon : SceneView(scene).moons()) {
        EXPECT_EQ(moon.radius, 0);
        EXPECT_EQ(moon.centre.x, 0);
    }
    EXPECT_TRUE(SceneView(scene).depthBuffer().empty());
    // Nothing is checked after this: stepping an empty picture only has to return.
    scene.step();
}

TEST(Layout, ResizeLaysOutForTheNewSize) {
    SceneFixture f(640, 480);
    TOrvane& scene = f.make(50, 8);
    // The image alone is resized; the scene learns of the new size in layoutMoons. The shorter
    // side then bounds the radius: 100 / 7 = 14, so 13 at most.
    f.image.resize(200, 100);
    scene.layoutMoons();
    EXPECT_EQ(SceneView(scene).width(), 200);
    EXPECT_EQ(SceneView(scene).height(), 100);
    EXPECT_EQ(f.image.pictureWidth(), 200);
    EXPECT_EQ(f.image.pictureHeight(), 100);
    for (const auto& moon : SceneView(scene).moons()) {
        EXPECT_LT(moon.centre.x, 200);
        EXPECT_LT(moon.centre.y, 100);
        EXPECT_LT(moon.radius, 100 / 7);
    }
}

TEST(Layout, LeavesTheWholePictureBlack) {
    SceneFixture f(40, 30);
    TOrvane& scene = f.make(10, 2);
    std::fill(f.image.pixels.begin(), f.image.pixels.end(), 0x00ABCDEFu);
    scene.layoutMoons(); // the same size: the picture is cleared all the same
    for (std::uint32_t pixel : f.image.pixels)
        ASSERT_EQ(pixel, 0u);
}

TEST(Layout, EverySizeChangeLeavesABlackPictureAndBuffersOfTheNewLayout) {
    // Growing, shrinking and growing again, across the size from which the picture and the
    // buffers take memory mapped on their own (a megabyte): the new memory is never cleared by
    // the program, so it must be black, and every buffer element written, all the same.
    SceneFixture f(40, 30);
    TOrvane& scene = f.make(30, 4);
    // At four bytes a pixel, 640x480 and 700x500 lie above a megabyte, 40x30 far below and 512x512
    // exactly on it. 700x500 comes twice to cover a layout without a change of size.
    for (auto [w, h] : {std::pair{640, 480}, std::pair{40, 30}, std::pair{700, 500},
                        std::pair{700, 500}, std::pair{512, 512}}) {
        // Dirties the old picture, so that memory used again without clearing would be seen.
        std::fill(f.image.pixels.begin(), f.image.pixels.end(), 0x00ABCDEFu);
        f.image.resize(w, h);
        scene.layoutMoons();
        ASSERT_EQ(f.image.pixels.size(), static_cast<std::size_t>(w) * h);
        for (std::uint32_t pixel : f.image.pixels)
            ASSERT_EQ(pixel, 0u) << w << "x" << h;
        // The oracle works out the buffers anew from the scene's present moons, so an element left
        // unwritten or kept from the former size shows as a difference.
        const auto b = oracle::buildBuffers(w, h, oracle::moonsOf(scene));
        ASSERT_EQ(SceneView(scene).pixelMoon().size(), b.depth.size());
        expectRecordStandsFor(scene, b, std::to_string(w) + "x" + std::to_string(h));
    }
}
