#pragma once
#include "platform/ImageControl.h"
#include "platform/Platform.h"

// What every window's behaviour needs of the toolkit's window: the control it draws on, the
// system's answers, and a way to close it and to keep it off the task bar. Each window's View
// adds what is its own.
class WindowView {
public:
    virtual ~WindowView() = default;
    virtual ImageControl& image() = 0;
    virtual Platform& platform() = 0;
    // Asks for the window to close once the current message is handled.
    virtual void close() = 0;
    virtual void hideApplicationWindow() = 0;
};
