#pragma once
#include <optional>
#include <string>

#include "CommandLine.h"

// The window systems that the Linux program draws on.
enum class WindowSystem { x11, wayland };

// Which one a run uses, from its command line, $DISPLAY and $WAYLAND_DISPLAY. A run that draws
// into another program's window (a preview's host named by number, -root, -window-id) draws
// into an X11 window, so it is X11's. The saver, the settings dialog and a preview in a window
// of its own use the Wayland compositor when only $WAYLAND_DISPLAY names a display, and the
// saver also when -wayland asks for it: a Wayland session that runs XWayland sets both, and
// there the X display gives only an ordinary window of the compositor.
WindowSystem chooseWindowSystem(const CommandLine& command,
                                const std::optional<std::string>& display,
                                const std::optional<std::string>& waylandDisplay);
