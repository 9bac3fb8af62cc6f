/*
 * Timers without an event loop: each lists itself with its owner while it lives, and fireDueTimers
 * runs the callbacks whose schedules have a tick due.
 */
#include "TestPlatform.h"

#include <algorithm>

class TestTimers::TestTimer : public Timer {
public:
    TestTimer(TestTimers& owner, TimerInterval interval, TimerCallback onTick)
        : owner(owner), schedule(interval), onTick(std::move(onTick)) {
        owner.timers.push_back(this);
    }
    // The list holds bare pointers, so the entry must go with the timer, and the owner must
    // outlive it.
    ~TestTimer() override { std::erase(owner.timers, this); }

    void setEnabled(bool enabled) override {
        // Enabling a running timer does not restart its schedule.
        if (enabled && !schedule.running())
            schedule.start(TickSchedule::Clock::now());
        else if (!enabled)
            schedule.stop();
    }
    bool enabled() const override { return schedule.running(); }

    TestTimers& owner;
    TickSchedule schedule;
    TimerCallback onTick;
};

std::unique_ptr<Timer> TestTimers::createTimer(TimerInterval interval, TimerCallback onTick) {
    return std::make_unique<TestTimer>(*this, interval, std::move(onTick));
}

void TestTimers::fireDueTimers(TickSchedule::Clock::time_point now) {
    // A handler may disable or delete timers, so walk a copy and skip the ones that went away.
    const auto snapshot = timers;
    // The search compares addresses only, so it must come before takeTick, which would read a
    // deleted timer.
    for (TestTimer* timer : snapshot)
        if (std::find(timers.begin(), timers.end(), timer) != timers.end() &&
            timer->schedule.takeTick(now))
            timer->onTick();
}
