#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneFixture.h"
#include "scene/PictureBounds.h"

TEST(PictureBounds, SizesWithinTheBoundsStayAndLargerOnesShrinkToThem) {
    struct Case {
        int width, height, boundedWidth, boundedHeight;
    } cases[] = {
        {0, 0, 0, 0},
        {1920, 1080, 1920, 1080},
        {16000, 4194, 16000, 4194},   // the longest side with the most rows that fit
        {8192, 8192, 8192, 8192},     // the largest square
        {8193, 8192, 8192, 8191},     // one column over: both shrink a little
        {30000, 30000, 8192, 8192},   // a host window resized without limit
        {40000, 10, 16000, 4},        // only the side is over: the shape stays
        {100000, 5000, 16000, 800},   // the side, then the area
        {19200, 10800, 10922, 6144},  // a 960x540 page at a device pixel ratio of 20: still 16:9
        {-5, 300, 0, 300},
    };
    for (const Case& c : cases) {
        const PictureSize size = boundedPictureSize(c.width, c.height);
        EXPECT_EQ(size.width, c.boundedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.boundedHeight) << c.width << "x" << c.height;
        EXPECT_LE(std::int64_t{size.width} * size.height, largestPictureArea);
    }
}

namespace {
// A control of a huge window that notes the picture size the scene asks for and stops the
// layout there, before the scene would fill gigabytes of buffers.
struct HugeControl : HeadlessImage {
    HugeControl() : HeadlessImage(30000, 30000) {}
    struct Asked {
        int width, height;
    };
    void setPictureSize(int width, int height) override { throw Asked{width, height}; }
};
} // namespace

TEST(PictureBounds, AHugeWindowGetsAPictureWithinTheBounds) {
    HugeControl control;
    SystemProcessors processors(1, testInstructions());
    FixedSettings settings;
    SunOrbit sun;
    try {
        TOrvane scene(&control, processors, settings, sun);
        FAIL() << "the scene did not size its picture";
    } catch (const HugeControl::Asked& asked) {
        EXPECT_EQ(asked.width, 8192);
        EXPECT_EQ(asked.height, 8192);
    }
}
