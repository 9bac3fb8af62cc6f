#pragma once
#include "platform/Timers.h"

// Timers from WM_TIMER, which the system generates only when the thread's queue is otherwise
// empty: a slow frame never leaves ticks queued behind it.
class Win32Timers : public Timers {
public:
    std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) override;
};
