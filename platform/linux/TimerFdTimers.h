#pragma once
#include <chrono>
#include <memory>
#include <vector>

#include "platform/Timers.h"

// Timers for a shell that runs its own poll loop (Wayland, a framebuffer): each timer is a timer
// file descriptor, which the loop waits on beside its other descriptors, and whose ticks it hands
// back with runDue(). A tick that fell due several times while the loop was busy is one tick,
// and a timer enabled again keeps its interval since its last tick, so that nothing it drives
// runs faster than that.
class TimerFdTimers : public Timers {
public:
    TimerFdTimers() = default;
    TimerFdTimers(const TimerFdTimers&) = delete;
    TimerFdTimers& operator=(const TimerFdTimers&) = delete;

    std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) override;

    // The descriptors to wait on for reading, one per timer that exists.
    std::vector<int> descriptors() const;
    // Runs the tick of every timer that fell due; the loop calls it after its wait.
    void runDue();

private:
    class FdTimer;
    std::vector<FdTimer*> timers; // every timer made here that still exists
};
