/*
 * Checks timers whose descriptors a poll loop can watch, using real sleeps and no event loop.
 * waitFor only asks whether a descriptor is readable; the callbacks run later, inside runDue, so a
 * test can let time pass between a tick falling due and its being run.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/linux/TimerFdTimers.h"

namespace {
using namespace std::chrono_literals;

// Waits as a poll loop does, up to `limit`; true when some timer's descriptor is readable.
bool waitFor(const TimerFdTimers& timers, std::chrono::milliseconds limit) {
    std::vector<pollfd> watched;
    for (const int fd : timers.descriptors())
        watched.push_back({fd, POLLIN, 0});
    // poll gives 0 when the limit passes and -1 on failure, and both count as not ready.
    return poll(watched.data(), watched.size(), static_cast<int>(limit.count())) > 0;
}
} // namespace

TEST(TimerFdTimers, TicksOnlyWhileEnabledAndMissedTicksAreOne) {
    TimerFdTimers timers;
    int ticks = 0;
    const auto timer = timers.createTimer(5ms, [&] { ++ticks; });
    EXPECT_FALSE(timer->enabled()) << "a timer starts disabled";
    EXPECT_FALSE(waitFor(timers, 20ms));

    timer->setEnabled(true); // never ticked: the first tick is due at once
    ASSERT_TRUE(waitFor(timers, 1000ms));
    std::this_thread::sleep_for(30ms); // several intervals, as behind a slow frame
    timers.runDue();
    EXPECT_EQ(ticks, 1) << "the ticks that fell due meanwhile are one tick";

    timer->setEnabled(false);
    std::this_thread::sleep_for(20ms);
    timers.runDue();
    EXPECT_EQ(ticks, 1) << "a disabled timer does not tick";
}

TEST(TimerFdTimers, EnabledAgainItKeepsItsIntervalSinceItsLastTick) {
    TimerFdTimers timers;
    int ticks = 0;
    // Ten seconds is far beyond the 50 ms waited below, so a tick seen there can only come from
    // enabling the timer again.
    const auto timer = timers.createTimer(10s, [&] { ++ticks; });
    timer->setEnabled(true);
    ASSERT_TRUE(waitFor(timers, 1000ms));
    timers.runDue();
    ASSERT_EQ(ticks, 1);
    timer->setEnabled(false);
    timer->setEnabled(true);
    EXPECT_FALSE(waitFor(timers, 50ms)) << "no tick sooner than the interval after the last";
}

TEST(TimerFdTimers, ATickMayDestroyAnotherTimer) {
    TimerFdTimers timers;
    std::unique_ptr<Timer> second;
    int secondTicks = 0;
    const auto first = timers.createTimer(1ms, [&] { second.reset(); });
    second = timers.createTimer(1ms, [&] { ++secondTicks; });
    first->setEnabled(true);
    second->setEnabled(true);
    // Both 1 ms timers are due by now, so one runDue meets them together, and the first callback
    // destroys a timer whose own tick is still waiting.
    std::this_thread::sleep_for(20ms);
    timers.runDue();
    EXPECT_FALSE(second);
    EXPECT_EQ(secondTicks, 0);
    EXPECT_EQ(timers.descriptors().size(), 1u);
}
