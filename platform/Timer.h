#pragma once
#include <chrono>
#include <functional>

// A repeating timer whose ticks arrive on the GUI thread. A tick that falls due while the
// previous one is still being handled is not queued behind it: at most one tick is pending.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
};

using TimerCallback = std::function<void()>;
using TimerInterval = std::chrono::milliseconds;
