#include "DisplayChoice.h"

WindowSystem chooseWindowSystem(const CommandLine& command,
                                const std::optional<std::string>& display,
                                const std::optional<std::string>& waylandDisplay) {
    if (command.mode == Mode::preview)
        return WindowSystem::x11;
    if (command.wayland)
        return WindowSystem::wayland;
    const bool onlyWayland =
        waylandDisplay && !waylandDisplay->empty() && (!display || display->empty());
    return onlyWayland ? WindowSystem::wayland : WindowSystem::x11;
}
