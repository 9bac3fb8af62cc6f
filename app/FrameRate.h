#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The figures of the frame-rate overlay: frames per second, the milliseconds that drawing one
// frame takes, and the processor share (the process's processor time, all its threads, over
// the wall time: 200% is two processors kept busy). They are measured over periods of at least
// a second and change only when a period ends, so that they can be read.
class FrameRate {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;

    static constexpr Duration period = std::chrono::seconds(1);

    struct Figures {
        double framesPerSecond;
        double millisecondsPerFrame;
        double processorPercent;
    };

    // A frame began at `start`, when the process had used `processorTime`, and was drawn by
    // `end`.
    void frameDrawn(Clock::time_point start, Duration processorTime, Clock::time_point end);

    // Forgets the period under way: the time that the clock stood still counts for nothing.
    void restart() { periodStart.reset(); }

    // The last period's figures; nothing before the first period has ended.
    const std::optional<Figures>& figures() const { return last; }

    // The overlay's lines: "25.0 fps", "4.1 ms/frame", "9.5% CPU"; dashes before the first
    // figures.
    std::vector<std::string> lines() const;

private:
    struct Mark {
        Clock::time_point wall;
        Duration processor;
    };
    std::optional<Mark> periodStart;
    int frames = 0;
    Duration drawing{};
    std::optional<Figures> last;
};
