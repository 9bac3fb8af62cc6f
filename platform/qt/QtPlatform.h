#pragma once
#include "platform/linux/LinuxDesktopPlatform.h"

// The Linux desktop's platform with timers from Qt's event loop.
// Qt delivers a timer's tick only when the loop is free and never stacks missed ones up, so a
// slow frame lowers the frame rate instead of queueing frames.
class QtPlatform : public LinuxDesktopPlatform {
public:
    std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) override;
};
