#pragma once
#include <memory>
#include <string>

#include "FrameClock.h"
#include "RunOptions.h"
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

    // Finds the settings, makes the scene on `image`, applies the run's `options` and starts
    // the clock: each tick draws a frame, then `over` (may be empty) over it. Settings that
    // cannot be read give the defaults, and unreadSettings() says why.
    void start(ImageControl& image, Platform& platform, const RunOptions& options = {},
               FrameClock::Action over = {});
    // The same scene with no clock of its own, for a shell whose one clock draws several
    // pictures (the Wayland saver's outputs, on one team of `processors`): `settings` are the
    // process's, read once for all of them, and each tick() draws a frame at `sun`'s angle and
    // the overlay. The shell moves `sun` once a tick, after every picture has drawn.
    void show(ImageControl& image, Processors& processors, SettingsStore& settings, SunOrbit& sun,
              const RunOptions& options = {}, FrameClock::Action over = {});
    // No more frames, and the scene is gone: no tick reaches a scene after its end.
    void stop();

    // The window's new size: the moons are laid out again on it, and the frame rate's period
    // starts afresh after the layout.
    void resized();

    // What the settings dialog's controls change while the scene runs, the same wherever they
    // are chosen: a new moon count lays the moons out again at once.
    void setMoonCount(int count);
    void setShowSun(bool show);

    // The scene while it runs; null before start and after stop.
    TOrvane* scene() const { return current.get(); }
    // Why the scene started from the defaults rather than the stored settings, naming the file;
    // "" when it read them.
    const std::string& unreadSettings() const { return unread; }

    // What the shell learns of its window, for the clock (FrameClock.h): whether it can be
    // seen, whether its display is lit, how to ask about the display, what else to ask.
    void setVisible(bool visible) { clock.setVisible(visible); }
    void setDisplayOn(bool on) { clock.setDisplayOn(on); }
    void watchDisplayPower(DisplayPower* power) { clock.watchDisplayPower(power); }
    void setWindowCheck(FrameClock::Action check) { clock.setWindowCheck(std::move(check)); }
    // No more frames, the scene kept (a dialog that closes).
    void stopFrames() { clock.stop(); }

    bool ticking() const { return clock.ticking(); }
    // Whether the frame-rate overlay is drawn, and what it shows.
    bool showsFrameRate() const { return clock.showsFrameRate(); }
    const FrameRate& frameRate() const { return clock.frameRate(); }
    // One frame at once, as a tick of the clock draws it.
    void tick() { clock.tick(); }

private:
    void make(ImageControl& image, Processors& processors, SettingsStore& store,
              const RunOptions& options, SunOrbit& orbit);

    // Draws the frames while the window can be seen; the shell tells it when it can.
    FrameClock clock;

    std::unique_ptr<SettingsFileStore> settings;
    std::unique_ptr<SettingsOrDefaults> readable; // the scene's store, over settings
    std::string unread;
    // The sun of a started window's pictures: kept across stop and start, as the orbit never
    // restarts. A shown scene draws at the shell's sun instead.
    SunOrbit sun;
    std::unique_ptr<TOrvane> current;
};
