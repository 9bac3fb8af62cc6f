#include "RunningScene.h"

void RunningScene::start(ImageControl& image, Platform& platform, const Overrides& overrides,
                         FrameClock::Action over) {
    settings = std::make_unique<SettingsFileStore>(platform.files, platform.userValues);
    readable = std::make_unique<SettingsOrDefaults>(*settings);
    current = std::make_unique<TOrvane>(&image, platform.processors, *readable, sun);
    unread = readable->unread();
    overrides.applyTo(*current);
    clock.start(platform.timers, image, [this] { current->step(); }, std::move(over));
}

void RunningScene::stop() {
    clock.stop();
    current.reset();
}

void RunningScene::resized() {
    if (current)
        current->layoutMoons();
}
