#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include "DisplayPower.h"
#include "FrameRate.h"
#include "platform/ImageControl.h"
#include "platform/Timers.h"

// The one clock that drives a window's frames, in every window and on every toolkit: each tick
// draws the scene's frame, then what the window draws over the picture, then, when asked for,
// the frame-rate overlay.
//
// It ticks only while the window can be seen and its display is lit. Otherwise its frame timer
// is stopped, not skipping ticks: the process then wakes at most once a second, to look whether
// the window can be seen again (where nothing tells it so). The shells tell it what they learn
// from the window system; the clock decides.
//
// Ticks come from the platform's timer, on the GUI thread, and never queue up behind a slow
// frame: a frame that takes longer than the interval lowers the frame rate.
class FrameClock {
public:
    static constexpr std::chrono::milliseconds frameInterval{40};
    // How often the shell's check runs while frames are drawn (a vanished host window is noticed
    // this soon), and while they are not: the process's only wake-ups then.
    static constexpr std::chrono::milliseconds checkInterval{250};
    static constexpr std::chrono::milliseconds idleCheckInterval{1000};

    using Action = std::function<void()>;

    // A moment as the frame-rate overlay measures it: the wall clock, and the processor time
    // that the process has used so far.
    struct Moment {
        FrameRate::Clock::time_point wall;
        FrameRate::Duration processor;
    };
    static Moment now();

    FrameClock() = default;
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // Starts the ticks on `timers`: `frame` draws the scene's frame into `picture`
    // and `over` (may be empty) draws over it. Until stop(), or until the clock is destroyed.
    void start(Timers& timers, ImageControl& picture, Action frame, Action over = {});
    // The same for a shell whose `frame` draws several pictures, each with its own overlay (the
    // Wayland saver's outputs): the clock only says when.
    void start(Timers& timers, Action frame);
    // No timers of its own: `frame` and `over` go to `picture` at each tick() that the shell's
    // one clock calls for it, the way a clock of its own would draw them (each of the Wayland
    // saver's outputs).
    void drawOn(ImageControl& picture, Action frame, Action over = {});
    // No more ticks or checks: the window wants no more frames.
    void stop();

    // What the shell knows: whether the window can be seen (mapped, not covered, its host shown)
    // and whether its display is lit. Both start true.
    void setVisible(bool visible);
    void setDisplayOn(bool on);

    // Asked at every check: whether the display is lit, for systems that only answer when asked.
    void watchDisplayPower(DisplayPower* power);
    // Runs at every check, for what the shell can only learn by asking (its host's state).
    void setWindowCheck(Action check);

    void setShowFrameRate(bool show) { showFrameRate = show; }
    bool showsFrameRate() const { return showFrameRate; }
    // Forgets the frame-rate period under way: a layout took its time, which is no frame's.
    void restartRate() { rate.restart(); }
    // Where the frame-rate overlay reads the time; tests put a fake clock here.
    std::function<Moment()> clock = &FrameClock::now;

    // One tick: the frame, what goes over it and the overlay. The frame timer calls it.
    void tick();
    // One check: the display's power, then the shell's check. The check timers call it.
    void checkWindow();

    bool ticking() const;
    bool checking() const;
    bool visible() const { return windowVisible; }
    bool displayOn() const { return displayLit; }
    const FrameRate& frameRate() const { return rate; }

private:
    void begin(Timers& timers, ImageControl* picture, Action frame, Action over);
    void update();

    std::unique_ptr<Timer> frameTimer;
    std::unique_ptr<Timer> checkTimer;
    std::unique_ptr<Timer> idleCheckTimer;
    ImageControl* picture = nullptr;
    Action frame;
    Action over;
    Action shellCheck;
    DisplayPower* power = nullptr;
    bool windowVisible = true;
    bool displayLit = true;
    bool showFrameRate = false;
    bool stopped = false;
    FrameRate rate;
};
