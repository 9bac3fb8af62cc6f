/*
 * Feeds a frame meter made-up clock readings (frame start, processor time so far, end of drawing),
 * so that its rates can be checked exactly and without waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameRate.h"

using namespace std::chrono_literals;

TEST(FrameRate, MeasuresWholePeriodsOfFrames) {
    FrameRate rate;
    const auto t0 = FrameRate::Clock::time_point{};
    // 25 frames a second, each drawn in 10 ms, each using 8 ms of processor time.
    for (int frame = 0; frame <= 25; ++frame) {
        const auto start = t0 + frame * 40ms;
        rate.frameDrawn(start, frame * 8ms, start + 10ms);
        // Frame 24 starts at 960 ms, too early for figures; frame 25 starts at 1000 ms, so 26
        // calls span 25 intervals: 25 fps, not 26.
        EXPECT_EQ(rate.figures().has_value(), frame == 25) << "after frame " << frame;
    }
    ASSERT_TRUE(rate.figures());
    EXPECT_DOUBLE_EQ(rate.figures()->framesPerSecond, 25.0);
    EXPECT_DOUBLE_EQ(rate.figures()->millisecondsPerFrame, 10.0);
    EXPECT_DOUBLE_EQ(rate.figures()->processorPercent, 20.0);
    EXPECT_EQ(rate.lines(), (std::vector<std::string>{"25.0 fps", "10.0 ms/frame", "20.0% CPU"}));
}

TEST(FrameRate, TimeStoodStillIsNoPartOfThePeriod) {
    FrameRate rate;
    EXPECT_EQ(rate.lines(), (std::vector<std::string>{"-- fps", "-- ms/frame", "--% CPU"}));
    auto t = FrameRate::Clock::time_point{};
    rate.frameDrawn(t, 0ms, t + 5ms);
    // The next frame begins a new period, so ten steps of 100 ms give 10 fps; counting the gap
    // would give far less.
    rate.restart(); // ten seconds without frames
    t += 10s;
    for (int frame = 0; frame <= 10; ++frame)
        rate.frameDrawn(t + frame * 100ms, 0ms, t + frame * 100ms + 5ms);
    ASSERT_TRUE(rate.figures());
    EXPECT_DOUBLE_EQ(rate.figures()->framesPerSecond, 10.0);
}
