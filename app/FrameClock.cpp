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

void FrameClock::start(Timers& timers, ImageControl& target, Action drawFrame,
                       Action drawOver) {
    picture = &target;
    frame = std::move(drawFrame);
    over = std::move(drawOver);
    frameTimer = timers.createTimer(frameInterval, [this] { tick(); });
    lookTimer = timers.createTimer(lookInterval, [this] { look(); });
    idleLookTimer = timers.createTimer(idleLookInterval, [this] { look(); });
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

void FrameClock::setLook(Action shellsLook) {
    shellLook = std::move(shellsLook);
    update();
}

bool FrameClock::ticking() const {
    return frameTimer && frameTimer->enabled();
}

bool FrameClock::looking() const {
    return (lookTimer && lookTimer->enabled()) || (idleLookTimer && idleLookTimer->enabled());
}

void FrameClock::update() {
    if (!frameTimer)
        return;
    const bool draw = !stopped && windowVisible && displayLit;
    if (draw && !frameTimer->enabled())
        rate.restart(); // the time that nothing was drawn is no part of the frame rate
    frameTimer->setEnabled(draw);
    const bool askAround = !stopped && (power || shellLook);
    lookTimer->setEnabled(askAround && draw);
    idleLookTimer->setEnabled(askAround && !draw);
}

void FrameClock::look() {
    if (stopped)
        return;
    if (power)
        setDisplayOn(power->displayOn());
    if (shellLook)
        shellLook();
}

void FrameClock::tick() {
    if (!picture || stopped)
        return;
    const Moment begin = showFrameRate ? clock() : Moment{};
    frame();
    if (over)
        over();
    if (showFrameRate) {
        rate.frameDrawn(begin.wall, begin.processor, clock().wall);
        pixelText::drawLowerLeft(*picture, rate.lines());
    }
}
