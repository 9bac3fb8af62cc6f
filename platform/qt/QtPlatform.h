#pragma once
#include "platform/headless/HeadlessPlatform.h"

// The Linux desktop's platform: the headless one's answers, with timers from Qt's event loop.
// Qt delivers a timer's tick only when the loop is free and never stacks missed ones up, so a
// slow frame lowers the frame rate instead of queueing frames.
class QtPlatform : public HeadlessPlatform {
public:
    std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) override;
};
