#pragma once
#include <string>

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
    // The saver and the preview draw the defaults when the settings cannot be read, and say why
    // here, where whoever runs them will look. A shell without such a place (Windows, where a box
    // would stand over the saver that the idle timer started) says nothing.
    virtual void settingsUnreadable(const std::string& /*message*/) {}
};
