/*
 * Checks the sun's orbit and the pictures that a scene draws. A fixture supplies the image, the
 * processors and the sun, and makes the scene; step draws at the sun's angle and moves it on,
 * while drawAt draws at a given angle and leaves the sun alone. Results are held to positions
 * worked out by hand, to the oracle's slow but literal pictures, or to stored hashes.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "FrameHashes.h"
#include "Oracle.h"
#include "SceneFixture.h"

using V = TOrvane::CVector3D;

TEST(Frame, SunPositionsAtFullHd) {
    SceneFixture f(1920, 1080);
    TOrvane& scene = f.make(0);
    // The frames are drawn at the angles 0, 0.05 and 0.1, and z is 500 times the sine, cut to a
    // whole number: 0, 24.99 to 24, 49.9 to 49.
    const V expected[] = {{1910, 540, 0}, {1908, 540, 24}, {1905, 540, 49}};
    for (const V& position : expected) {
        scene.step();
        EXPECT_EQ(SceneView(scene).sunPosition(), position);
    }
}

// Frame 64 is drawn at 63 x 0.05 = 3.15, just past half a turn, where z is first negative.
// Rounding down would give -5 here.
TEST(Frame, SixtyFourthFrameTruncatesDepthTowardZero) {
    SceneFixture f(1920, 1080);
    TOrvane& scene = f.make(0);
    for (int frame = 0; frame < 64; ++frame)
        scene.step();
    EXPECT_EQ(SceneView(scene).sunPosition().z, -4); // sin x 500 is about -4.2
    EXPECT_EQ(SceneView(scene).sunPosition().x, 10);
}

TEST(Frame, OrbitSpansTheWidthAndStaysOnTheMiddleRow) {
    SceneFixture f(1025, 1081);
    TOrvane& scene = f.make(0);
    int lowest = 1 << 30, highest = -1;
    // 130 frames reach the angle 129 x 0.05 = 6.45, a little more than a full turn of 6.28, so
    // both ends of the orbit are met.
    for (int frame = 0; frame < 130; ++frame) {
        scene.step();
        lowest = std::min(lowest, SceneView(scene).sunPosition().x);
        highest = std::max(highest, SceneView(scene).sunPosition().x);
        ASSERT_EQ(SceneView(scene).sunPosition().y, 540);
        ASSERT_GE(SceneView(scene).sunPosition().z, -500);
        ASSERT_LE(SceneView(scene).sunPosition().z, 500);
    }
    EXPECT_EQ(lowest, 10);
    EXPECT_EQ(highest, 1014);
}

TEST(Frame, LayoutDoesNotRestartTheOrbitAndScenesShareIt) {
    SceneFixture a(200, 100);
    TOrvane& first = a.make(5, 1);
    HeadlessImage image(200, 100);
    TOrvane second(&image, a.processors, SeededScene{5, true, 2}, a.sun);
    first.step();
    second.step();
    first.layoutMoons();
    first.step();
    // Three steps by two scenes on one sun add up, and the layout between them takes nothing away.
    // The last step was drawn before the sun moved on, hence at two steps' angle.
    EXPECT_DOUBLE_EQ(a.sun.angle(), 0.05 + 0.05 + 0.05);
    EXPECT_EQ(SceneView(first).sunPosition(), oracle::sunPositionAt(0.05 + 0.05, 200, 100));
}

// Each test's scenes start on a fresh orbit, whatever frames another scene drew before.
TEST(Frame, EveryFixtureStartsItsSunAtTheStart) {
    SceneFixture before(1920, 1080);
    for (int frame = 0; frame < 3; ++frame)
        before.make(0).step();
    SceneFixture f(1920, 1080);
    f.make(0).step();
    EXPECT_EQ(SceneView(*f.scene).sunPosition(), (V{1910, 540, 0}));
}

// A runner of several pictures draws each at the orbit's angle and moves the sun once a tick:
// the pictures are those that steps from that angle draw, and the sun moves one step.
TEST(Frame, PicturesDrawnAtOneAngleMoveTheSunOnce) {
    SceneFixture stepped(120, 90);
    stepped.make(20, 5);
    SceneFixture a(120, 90), b(120, 90);
    a.make(20, 5);
    b.make(20, 5);
    for (int tick = 0; tick < 3; ++tick) {
        stepped.scene->step();
        a.scene->drawAt(a.sun.angle());
        b.scene->drawAt(a.sun.angle());
        a.sun.advance();
        EXPECT_TRUE(samePicture(a.image.pixels, stepped.image.pixels, 120)) << tick;
        EXPECT_TRUE(samePicture(b.image.pixels, stepped.image.pixels, 120)) << tick;
    }
    EXPECT_EQ(a.sun.angle(), stepped.sun.angle());
    EXPECT_EQ(b.sun.angle(), 0.0) << "drawAt leaves the orbit where it is";
}

TEST(Frame, EveryFrameStartsBlackAndSunOnlyAddsItsMarker) {
    SceneFixture f(120, 90);
    TOrvane& scene = f.make(20, 5);
    // Junk left in the picture would show in the comparison with the oracle if a frame did not
    // clear it first.
    std::fill(f.image.pixels.begin(), f.image.pixels.end(), 0x00123456u);
    scene.setShowSun(false);
    scene.drawAt(2.0);
    const auto withoutSun = f.image.pixels;
    scene.setShowSun(true);
    scene.drawAt(2.0);
    const auto b = oracle::buildBuffers(120, 90, oracle::moonsOf(scene));
    EXPECT_EQ(withoutSun, oracle::frame(b, 120, 90, 2.0, false, 2));
    int differing = 0;
    // Whatever the sun changes must be in the marker's yellow, and no more than five pixels.
    for (std::size_t i = 0; i < withoutSun.size(); ++i)
        if (withoutSun[i] != f.image.pixels[i]) {
            ++differing;
            EXPECT_EQ(f.image.pixels[i], 0xFFFF00u);
        }
    EXPECT_LE(differing, 5);
}

TEST(Frame, SceneDrawsOnlyWhenStepped) {
    // The scene is given no timers: a layout leaves the picture black and asks for no repaint,
    // and only step draws.
    SceneFixture f(50, 40);
    TOrvane& scene = f.make(10, 4);
    EXPECT_EQ(f.image.invalidations, 0);
    EXPECT_EQ(std::count(f.image.pixels.begin(), f.image.pixels.end(), 0u),
              static_cast<long>(f.image.pixels.size()));
    scene.step();
    EXPECT_EQ(f.image.invalidations, 1);
}

namespace {
// Bytes are picked out by shifts, from the lowest up, so the machine's own byte order has no say
// in the result. The multiplication is meant to wrap at 64 bits.
std::uint64_t fnv1a(const oracle::Picture& pixels) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t word : pixels)
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (word >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    return hash;
}
} // namespace

// The same frames, to the bit, on every platform and build (FrameHashes.h).
TEST(Frame, SameBitsOnEveryPlatform) {
    // Size, workers, moon count and seed must stay as FrameHashes.h gives them: the hashes hold
    // for this one scene.
    SceneFixture f(320, 200, 4);
    f.make(60, 42);
    for (const auto& [angle, hash] : fixedFrameHashes) {
        f.scene->drawAt(angle);
        EXPECT_EQ(fnv1a(f.image.pixels), hash) << "angle " << angle;
    }
}
