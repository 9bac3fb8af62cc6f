/*
 * Builds a scene and ties it to the frame clock, which either runs on timers (start) or waits for
 * the caller's ticks (show). Both go through make, and stop ends either. Calls that change the
 * scene skip it while there is none.
 */
#include "RunningScene.h"

void RunningScene::start(ImageControl& image, Platform& platform, const RunOptions& options,
                         FrameClock::Action over) {
    settings = std::make_unique<SettingsFileStore>(platform.files, platform.userValues);
    readable = std::make_unique<SettingsOrDefaults>(*settings);
    make(image, platform.processors, *readable, options, sun);
    unread = readable->unread();
    clock.start(
        platform.timers, image, [this] { current->step(); }, std::move(over));
}

void RunningScene::show(ImageControl& image, Processors& processors, SettingsStore& store,
                        SunOrbit& sun, const RunOptions& options, FrameClock::Action over) {
    make(image, processors, store, options, sun);
    // The shell moves the shared sun once a tick, after every picture has drawn at its angle.
    clock.drawOn(
        image, [this, &sun] { current->drawAt(sun.angle()); }, std::move(over));
}

void RunningScene::make(ImageControl& image, Processors& processors, SettingsStore& store,
                        const RunOptions& options, SunOrbit& orbit) {
    current = std::make_unique<TOrvane>(&image, processors, store, orbit);
    // Applied once the scene has read its store, so that this run's values replace the stored
    // ones.
    options.overrides.applyTo(*current);
    clock.setShowFrameRate(options.showFrameRate);
}

void RunningScene::stop() {
    // The clock stops first, because its action draws through current, which the reset leaves
    // null.
    clock.stop();
    current.reset();
}

void RunningScene::resized() {
    if (current)
        current->layoutMoons();
    clock.restartRate();
}

void RunningScene::setMoonCount(int count) {
    if (!current)
        return;
    current->setMoonCount(count);
    current->layoutMoons();
}

void RunningScene::setShowSun(bool show) {
    if (current)
        current->setShowSun(show);
}
