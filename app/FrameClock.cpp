/*
 * Decides from the shell's reports which of three timers run. Those reports end in update(), which
 * enables the frame timer or, at most, a slow check in its place; a check feeds the display's
 * state back through setDisplayOn(), so a relit display brings the frames back. A clock set up by
 * drawOn() alone has no timers, and its tick() is called from outside.
 */
#include "FrameClock.h"

#include <ctime>

#include "PixelText.h"

FrameClock::Moment FrameClock::now() {
    // The processor time of every thread of the process, the shading workers' included.
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return {FrameRate::Clock::now(),
            std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec)};
}

void FrameClock::start(Timers& timers, ImageControl& target, Action drawFrame, Action drawOver) {
    begin(timers, &target, std::move(drawFrame), std::move(drawOver));
}

void FrameClock::start(Timers& timers, Action drawFrames) {
    begin(timers, nullptr, std::move(drawFrames), {});
}

void FrameClock::drawOn(ImageControl& target, Action drawFrame, Action drawOver) {
    picture = &target;
    frame = std::move(drawFrame);
    over = std::move(drawOver);
    stopped = false;
    rate.restart();
}

void FrameClock::begin(Timers& timers, ImageControl* target, Action drawFrame, Action drawOver) {
    picture = target;
    frame = std::move(drawFrame);
    over = std::move(drawOver);
    frameTimer = timers.createTimer(frameInterval, [this] { tick(); });
    checkTimer = timers.createTimer(checkInterval, [this] { checkWindow(); });
    idleCheckTimer = timers.createTimer(idleCheckInterval, [this] { checkWindow(); });
    stopped = false;
    update();
}

// The timers are disabled, not destroyed: stop() may come from within one of their own ticks.
void FrameClock::stop() {
    stopped = true;
    update();
}

void FrameClock::setVisible(bool visible) {
    windowVisible = visible;
    update();
}

void FrameClock::setDisplayOn(bool on) {
    displayLit = on;
    update();
}

void FrameClock::watchDisplayPower(DisplayPower* displayPower) {
    power = displayPower;
    update();
}

void FrameClock::setWindowCheck(Action shellsCheck) {
    shellCheck = std::move(shellsCheck);
    update();
}

bool FrameClock::ticking() const {
    return frameTimer && frameTimer->enabled();
}

bool FrameClock::checking() const {
    return (checkTimer && checkTimer->enabled()) || (idleCheckTimer && idleCheckTimer->enabled());
}

void FrameClock::update() {
    // Before begin() the setters only store their state; the update() at its end applies it.
    if (!frameTimer)
        return;
    const bool draw = !stopped && windowVisible && displayLit;
    // Only a change from off to on restarts the period. If each check did, every 250 ms, no period
    // would reach its full second.
    if (draw && !frameTimer->enabled())
        rate.restart(); // the time that nothing was drawn is no part of the frame rate
    frameTimer->setEnabled(draw);
    // At most one check timer runs, and none without something to ask.
    const bool askAround = !stopped && (power || shellCheck);
    checkTimer->setEnabled(askAround && draw);
    idleCheckTimer->setEnabled(askAround && !draw);
}

void FrameClock::checkWindow() {
    if (stopped)
        return;
    if (power)
        setDisplayOn(power->displayOn());
    if (shellCheck)
        shellCheck();
}

void FrameClock::tick() {
    if (!frame || stopped)
        return;
    const Moment begin = showFrameRate ? clock() : Moment{};
    frame();
    if (over)
        over();
    if (showFrameRate && picture) {
        // The end is read before the overlay is drawn, so the milliseconds per frame cover frame()
        // and over() but not the overlay's own text.
        rate.frameDrawn(begin.wall, begin.processor, clock().wall);
        pixelText::drawLowerLeft(*picture, rate.lines());
    }
}
