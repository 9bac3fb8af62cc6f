#pragma once
#include "Win32Files.h"
#include "Win32Timers.h"
#include "Win32UserValues.h"
#include "platform/Platform.h"

// Windows as its windows see it: the file system, the registry, WM_TIMER's timers and this
// machine's processors.
class Win32Platform {
public:
    Win32Platform() = default;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    Win32Files files;
    Win32UserValues userValues;
    Win32Timers timers;
    SystemProcessors processors;
    Platform platform{files, userValues, timers, processors};
};
