#include "DisplayChoice.h"

#include <stdexcept>

#include "ModeChoice.h"

namespace {
// Whether the run draws into another program's X11 window: the screen saver's, or a preview's
// host named by number.
bool drawsIntoAnX11Window(const CommandLine& command) {
    if (command.rootWindow)
        return true;
    if (command.mode != Mode::preview)
        return false;
    try {
        windowNumber(command.host);
        return true;
    } catch (const std::invalid_argument&) {
        return false; // no number: the preview runs in a window of its own
    }
}
} // namespace

WindowSystem chooseWindowSystem(const CommandLine& command,
                                const std::optional<std::string>& display,
                                const std::optional<std::string>& waylandDisplay) {
    if (drawsIntoAnX11Window(command))
        return WindowSystem::x11;
    if (command.wayland)
        return WindowSystem::wayland;
    const bool onlyWayland =
        waylandDisplay && !waylandDisplay->empty() && (!display || display->empty());
    return onlyWayland ? WindowSystem::wayland : WindowSystem::x11;
}
