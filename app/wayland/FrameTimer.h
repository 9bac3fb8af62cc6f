#pragma once
#include <chrono>

// The saver's 40 ms clock as a timer file descriptor, for a poll loop. It runs only while some
// output can take a frame: stopped, the process sleeps until the compositor wakes it. Restarted,
// its next tick keeps the 40 ms since the last one, so that no output draws faster than that.
class FrameTimer {
public:
    static constexpr std::chrono::milliseconds interval{40};

    FrameTimer();
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    int fd() const { return descriptor; }
    // Starts the ticks, unless they run.
    void start();
    void stop();
    // Takes a tick that poll reported; the ticks that fell due meanwhile are one tick.
    void acknowledge();

private:
    int descriptor;
    bool running = false;
    std::chrono::steady_clock::time_point lastTick{};
};
