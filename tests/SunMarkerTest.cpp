#include <gtest/gtest.h>

#include <climits>

#include "SceneFixture.h"

namespace {
constexpr std::uint32_t yellow = 0xFFFF00;

std::vector<std::pair<int, int>> yellowPixels(HeadlessImage& image) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < image.pictureHeight(); ++y)
        for (int x = 0; x < image.pictureWidth(); ++x)
            if (image.scanLine(y)[x] == yellow)
                found.push_back({x, y});
    return found;
}

const std::vector<std::pair<int, int>> crossAt55 = {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}};
} // namespace

// On an 11x11 picture these orbit angles put the sun at (5, 5), nearly as near as it comes and
// nearly as far.
constexpr double nearSun = 1.6;  // (5, 5, 499)
constexpr double farSun = 4.7;   // (5, 5, -499)
constexpr std::int32_t blue = 0x0000FF;

TEST(SunMarker, DepthAtTheSunsPixelDecides) {
    // A moon of radius 1 at (5, 5, z) covers (4, 5) at depth z and (5, 5) at depth z + 1.
    struct Case {
        const char* what;
        std::vector<TOrvane::COrvane> moons;
        bool drawn;
    };
    const Case cases[] = {
        {"uncovered: drawn whatever the sun's depth", {}, true},
        {"moon one less deep than the sun: drawn over it", {{blue, 1, {5, 5, 497}}}, true},
        {"moon at the sun's depth hides it", {{blue, 1, {5, 5, 498}}}, false},
        {"moon in front hides it", {{blue, 1, {5, 5, 799}}}, false},
    };
    for (const Case& c : cases) {
        SceneFixture f(11, 11);
        TOrvane& scene = f.make(c.moons);
        scene.drawAt(nearSun);
        ASSERT_EQ(f.view().sunPosition(), (TOrvane::CVector3D{5, 5, 499}));
        const std::vector<std::pair<int, int>> nothing;
        EXPECT_EQ(yellowPixels(f.image), c.drawn ? crossAt55 : nothing) << c.what;
    }
}

TEST(SunMarker, OnlyTheCentreIsTestedSoArmsCrossNearerMoons) {
    // Moons of radius 1 over each arm of the cross, in front of the sun, none over its centre.
    SceneFixture f(11, 11);
    TOrvane& scene = f.make({{blue, 1, {6, 4, 400}},
                             {blue, 1, {4, 5, 400}},
                             {blue, 1, {7, 5, 400}},
                             {blue, 1, {6, 6, 400}}});
    ASSERT_EQ(f.view().depthBuffer()[5 * 11 + 5], INT_MIN);
    scene.drawAt(farSun);
    ASSERT_EQ(f.view().sunPosition(), (TOrvane::CVector3D{5, 5, -499}));
    EXPECT_EQ(yellowPixels(f.image), crossAt55);
}

TEST(SunMarker, NarrowPicturesAreClippedNotOverrun) {
    // Under 20 pixels wide the orbit leaves the picture; nothing may be written outside it.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 2}, std::pair{12, 3}, std::pair{0, 0}}) {
        SceneFixture f(w, h);
        TOrvane& scene = f.make(3, 1);
        for (int frame = 0; frame < 130; ++frame)
            scene.step(); // ASan catches any write outside the picture
        EXPECT_EQ(f.image.pixels.size(), static_cast<std::size_t>(w * h));
    }
}

TEST(SunMarker, ClearedShowSunDrawsNoMarker) {
    SceneFixture f(40, 30);
    TOrvane& scene = f.make(0);
    scene.setShowSun(false);
    scene.drawAt(1.0);
    EXPECT_TRUE(yellowPixels(f.image).empty());
    scene.setShowSun(true);
    scene.drawAt(1.05);
    EXPECT_EQ(yellowPixels(f.image).size(), 5u);
    for (auto [x, y] : yellowPixels(f.image))
        EXPECT_NEAR(y, 15, 1) << "the marker sits on the middle row";
}
