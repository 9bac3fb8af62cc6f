#pragma once
#include <optional>
#include <string>

#include "CommandLine.h"

// The window systems that the Linux program draws on.
enum class WindowSystem { x11, wayland };

// Which one a run uses, from its command line, $DISPLAY and $WAYLAND_DISPLAY. A preview draws
// into an X11 window, so it is always X11's. The saver and the settings dialog use the Wayland
// compositor when only $WAYLAND_DISPLAY names a display, and the saver also when -wayland asks
// for it: a Wayland session that runs XWayland sets both, and there the X display gives only
// an ordinary window of the compositor.
WindowSystem chooseWindowSystem(const CommandLine& command,
                                const std::optional<std::string>& display,
                                const std::optional<std::string>& waylandDisplay);
