#pragma once
#include <chrono>
#include <optional>

// When the next tick of a repeating timer is due. Ticks that were missed while a slow handler
// ran are coalesced into one, so a slow frame lowers the frame rate instead of building up a
// backlog of frames to catch up on.
class TickSchedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit TickSchedule(Clock::duration interval) : interval(interval) {}

    void start(Clock::time_point now) { nextDue = now + interval; }
    void stop() { nextDue.reset(); }
    bool running() const { return nextDue.has_value(); }
    // When the next tick falls due, for a loop that sleeps until then; none while stopped.
    std::optional<Clock::time_point> due() const { return nextDue; }

    // True when a tick is due at `now`; the schedule then moves on to the next one.
    bool takeTick(Clock::time_point now) {
        if (!nextDue || now < *nextDue)
            return false;
        *nextDue += interval;
        if (*nextDue <= now)
            *nextDue = now + interval; // late: drop the missed ticks rather than queue them
        return true;
    }

private:
    Clock::duration interval;
    std::optional<Clock::time_point> nextDue;
};
