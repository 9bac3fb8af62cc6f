#pragma once
#include <memory>

#include "Timer.h"

// Where a window's clock gets its timers: the toolkit's event loop.
class Timers {
public:
    virtual ~Timers() = default;

    // A timer that calls `onTick` on the GUI thread every `interval` while enabled. It starts
    // disabled.
    virtual std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) = 0;
};
