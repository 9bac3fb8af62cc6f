#pragma once
#include "platform/Platform.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/XdgUserValues.h"

// Timers from Qt's event loop. Qt delivers a timer's tick only when the loop is free and never
// stacks missed ones up, so a slow frame lowers the frame rate instead of queueing frames.
class QtTimers : public Timers {
public:
    std::unique_ptr<Timer> createTimer(TimerInterval interval, TimerCallback onTick) override;
};

// The Linux desktop as the Qt windows see it: the file system with the running program's path,
// the per-user values from the XDG folders, Qt's timers and this machine's processors.
class QtPlatform {
public:
    QtPlatform() : files(runningExecutable()) {}
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    LinuxFiles files;
    XdgUserValues userValues;
    QtTimers timers;
    SystemProcessors processors;
    Platform platform{files, userValues, timers, processors};
};
