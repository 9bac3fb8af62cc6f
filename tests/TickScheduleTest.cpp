#include <gtest/gtest.h>

#include <chrono>

#include "platform/TickSchedule.h"

using namespace std::chrono_literals;

TEST(TickSchedule, SlowTicksDoNotQueueUp) {
    TickSchedule schedule(40ms);
    const TickSchedule::Clock::time_point t0{};
    schedule.start(t0);
    EXPECT_FALSE(schedule.takeTick(t0 + 39ms));
    EXPECT_TRUE(schedule.takeTick(t0 + 40ms));
    // The handler took 300 ms: seven ticks were missed, but only one is pending.
    EXPECT_TRUE(schedule.takeTick(t0 + 340ms));
    EXPECT_FALSE(schedule.takeTick(t0 + 340ms));
    EXPECT_FALSE(schedule.takeTick(t0 + 379ms));
    EXPECT_TRUE(schedule.takeTick(t0 + 380ms));
    schedule.stop();
    EXPECT_FALSE(schedule.takeTick(t0 + 1000ms));
}
