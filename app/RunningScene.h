#pragma once
#include <memory>
#include <string>

#include "FrameClock.h"
#include "Overrides.h"
#include "platform/ImageControl.h"
#include "platform/Platform.h"
#include "scene/TOrvane.h"
#include "settings/SettingsStore.h"

// A scene running in a window, the same in all three windows and on every shell: the settings
// store that the scene reads and saves to, the scene on the window's picture with the run's
// overrides, and the clock that draws its frames and what the window draws over them.
class RunningScene {
public:
    RunningScene() = default;
    RunningScene(const RunningScene&) = delete;
    RunningScene& operator=(const RunningScene&) = delete;
    ~RunningScene() { stop(); }

    // Finds the settings, makes the scene on `image`, applies `overrides` and starts the clock:
    // each tick draws a frame, then `over` (may be empty) over it. Settings that cannot be read
    // give the defaults, and unreadSettings() says why.
    void start(ImageControl& image, Platform& platform, const Overrides& overrides = {},
               FrameClock::Action over = {});
    // No more frames, and the scene is gone: no tick reaches a scene after its end.
    void stop();

    // The window's new size: the moons are laid out again on it.
    void resized();

    // The scene while it runs; null before start and after stop.
    TOrvane* scene() const { return current.get(); }
    // Why the scene started from the defaults rather than the stored settings, naming the file;
    // "" when it read them.
    const std::string& unreadSettings() const { return unread; }

    // Draws the frames while the window can be seen; the shell tells it when it can.
    FrameClock clock;

private:
    std::unique_ptr<SettingsFileStore> settings;
    std::unique_ptr<SettingsOrDefaults> readable; // the scene's store, over settings
    std::string unread;
    // The sun of the window's pictures: kept across stop and start, as the orbit never restarts.
    SunOrbit sun;
    std::unique_ptr<TOrvane> current;
};
